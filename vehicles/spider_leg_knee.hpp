#pragma once
// The knee of a walker's leg, the first child of its hip: it turns toward its pose of the gait at
// the hip's rate and says when it has arrived; the hip moves the cycle on for both.
#include <vector>

#include "platform/component.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
}

class spider_leg_knee : public engine::Component {
public:
    float speed = 1.0f;                     // degrees per physics step; the hip gives it its own
    int stepIni = 0;                        // current pose 0..3; on the model, the starting pose
    bool moving = true;
    bool forward = true;                    // forward gait (true) or side gait
    std::vector<engine::Vec3> rotationsForward;
    std::vector<engine::Vec3> rotationsSide;
    bool movDone = false;                   // arrived at the current pose

    // Heads for a new pose of the cycle.
    void nextStep(int newStep);

    // Fills the pose tables and stands in the starting pose.
    void start() override;
    // Turns toward the current pose until it stands in it.
    void fixedUpdate() override;

    // The pose it heads for now, from the table of its gait.
    engine::Vec3 targetPose() const;

    static void describe(engine::FieldTable& fields);
};
