#pragma once
// A capture point ("pointA", "pointB") of a control battle: the team whose vehicles stand alone in
// its volume owns it, and it gives its owner a point every second. Its "light" children show the
// owner. The match manager's HUD reads ownedBy by the point's name.
#include "platform/component.hpp"

class Objective_capturable : public engine::Component {
public:
    Objective_capturable();

    int numOfReds = 0;
    int numOfBlus = 0;
    int lights = 0;  // the owner the lights were last painted for
    int ownedBy = 0; // 0 nobody, 1 red, 2 blue
    bool check = false;

    // The owner's point, every second; it scores whatever the battle's state, and the match
    // manager ignores points once the battle is over.
    void points();
    // Paints every "light" child in the owner's colour (black for nobody).
    void Updatelightss();

    // Starts the scoring a second in.
    void start() override;
    // Counts the vehicles standing in the volume, once per collider and physics step.
    void onTriggerStay(engine::Collider& other) override;
    // Decides the owner from the frame's contacts, after every frame update.
    void lateUpdate() override;
};
