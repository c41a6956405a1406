#pragma once
// The reactor ("payload") of a push battle. It moves along its own axes toward its goal while a
// red vehicle touches it, and its beam then reaches out to the nearest red one. Reaching the goal
// gives red five points; running out of time gives blue five. Child 0 is the beam's source,
// child 1 its rest point; the match manager's HUD reads the progress and the clock.
#include "platform/component.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
}

class Objective_payload : public engine::Component {
public:
    Objective_payload();

    engine::Vec3 targetPos{0};
    engine::Vec3 movDir{0}; // share of the whole track per physics step, along the reactor's own axes
    float distanceTotal = 0.0f;
    engine::Vec3 nearest{0, -1000, 0};
    int numOfReds = 0;
    bool owned = false;
    bool check = false;
    int nonChecks = 0;
    bool canMove = true;
    float normalizedProgress = 0.0f;
    int showMinutesLeft = 0;
    int showSecsLeft = 0;
    int timeLeft = 1;

    // One second off the clock; at 0 the defenders win.
    void timeTick();

    // Measures the track, sets the clock and the pace by the battle's target, and starts the clock
    // when the vehicles arrive (8 s); the plate shows the full time from the first frame.
    void start() override;
    // Counts the red vehicles at the reactor and keeps the nearest, once per collider and step.
    void onTriggerStay(engine::Collider& other) override;
    // Decides from the frame's contacts whether the reactor is pushed, and aims the beam.
    void lateUpdate() override;
    // Moves the pushed reactor one step; red scores on arrival.
    void fixedUpdate() override;

    // The goal and the step are set per map in the battle scene.
    static void describe(engine::FieldTable& fields);

private:
    void scoreFor(int team);
    void aimBeam(engine::Vec3 end);
};
