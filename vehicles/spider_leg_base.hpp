#pragma once
// The hip of a walker's leg. Hip and knee each turn toward their pose of the gait; when both stand
// in it the leg moves on to the next pose of its cycle (backward when inverted), and a leg that
// starts toward the pose where its foot comes down stomps. At the very start a leg only reaches its
// starting pose and stops there, until the walker sets it moving.
#include <memory>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
struct AudioClip;
} // namespace engine
class spider_leg_knee;

class spider_leg_base : public engine::Component {
public:
    float speed = 2.0f;     // degrees per physics step, the knee's as well
    int stepIni = 0;        // current pose 0..3; on the model, the leg's starting phase
    bool inverted = false;  // the cycle runs 3, 2, 1, 0, 3 ...
    bool moving = true;
    bool forward = true;    // forward gait (true) or side gait
    engine::ObjectHandle knee; // the hip's first child, which carries the knee; found at the first frame
    std::vector<engine::Vec3> rotationsForward;
    std::vector<engine::Vec3> rotationsSide;
    bool movDone = false;   // the hip stands in its current pose
    bool firstMove = true;  // the starting pose has not been reached yet
    std::shared_ptr<engine::AudioClip> stompSnd;

    // Which way the cycle runs.
    void SetInvert(bool on);
    // Sets the leg going or freezes it where it stands, hip and knee together.
    void SetMoving(bool on);
    // Chooses the gait's pose tables, hip and knee together.
    void SetForward(bool on);
    // Moves the leg on to the next pose of its cycle; stomps when that is the foot's way down.
    void nextStep();

    // Finds the knee, fills the pose tables, stands in the starting pose and loads the stomp.
    void start() override;
    // Turns toward the pose; moves the cycle on once hip and knee both stand in it.
    void fixedUpdate() override;

    // The knee of this leg, or nullptr when the hip's first child has none.
    spider_leg_knee* kneeJoint() const;
    // The pose the hip heads for now, from the table of its gait.
    engine::Vec3 targetPose() const;

    static void describe(engine::FieldTable& fields);
};
