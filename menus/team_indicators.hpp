#pragma once
// Colours of the menu scene by the player's team: the vehicle shapes of the factory trees
// (which also tell owned, offered and locked apart) and other pieces of the scene.
#include "platform/component.hpp"

// On the coloured part of a tree shape, two levels below the object named by the vehicle code.
class teamIndicatorTree : public engine::Component {
public:
    // Screens that only know the shapes by name ask for refreshColor by name.
    teamIndicatorTree() { ZOLT_CALLABLE(refreshColor); }

    // Owned shapes wear the team colour, offered ones dark red; nothing turns a shape back.
    void refreshColor();
    // The team material on the shape's renderer.
    void putcolor();

    void start() override { refreshColor(); }
};

// On scene pieces that wear the team colour; a team change reaches them on the next menu load.
class teamIndicatorMenu : public engine::Component {
public:
    void start() override;
};

// Asks every tree shape of the scene to look again (after a purchase or a team change).
void refreshTreeColors(engine::Scene& scene);
