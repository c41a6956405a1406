#pragma once
// The reactor ("payload") of a push battle: its goal and its step along its own axes are scene
// data. Moving while red vehicles touch it, the beam, the clock and scoring come with the push rules.
#include "platform/component.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
}

class Objective_payload : public engine::Component {
public:
    engine::Vec3 targetPos{0};
    engine::Vec3 movDir{0};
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

    // The goal and the step are set per map in the battle scene.
    static void describe(engine::FieldTable& fields);
};
