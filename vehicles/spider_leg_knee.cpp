/*
 * Turns the lower joint of a leg toward the pose it was last given, then waits. It chooses nothing
 * itself: the hip sets its speed, motion and gait, calls nextStep and watches movDone to learn
 * when the joint has arrived.
 */
#include "vehicles/spider_leg_knee.hpp"

#include "platform/component_registry.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "vehicles/spider_rules.hpp"

namespace {

engine::Vec3 poseOf(const std::vector<engine::Vec3>& table, int step)
{
    const size_t i = size_t(legPoseIndex(step));
    return i < table.size() ? table[i] : engine::Vec3(0);
}

} // namespace

void spider_leg_knee::describe(engine::FieldTable& f)
{
    f.field("speed", &spider_leg_knee::speed)
        .field("stepIni", &spider_leg_knee::stepIni)
        .field("moving", &spider_leg_knee::moving)
        .field("forward", &spider_leg_knee::forward)
        .field("rotationsForward", &spider_leg_knee::rotationsForward)
        .field("rotationsSide", &spider_leg_knee::rotationsSide)
        .field("movDone", &spider_leg_knee::movDone);
}

void spider_leg_knee::nextStep(int newStep)
{
    // fixedUpdate stands still while movDone is set, so a new number alone would not move the
    // joint.
    movDone = false;
    stepIni = newStep;
}

engine::Vec3 spider_leg_knee::targetPose() const { return poseOf(forward ? rotationsForward : rotationsSide, stepIni); }

void spider_leg_knee::start()
{
    rotationsForward.assign(kKneeForward.begin(), kKneeForward.end());
    rotationsSide.assign(kKneeSide.begin(), kKneeSide.end());
    // The knee starts from its own stepIni; the first nextStep replaces it with the hip's number.
    gameObject().setLocalRotation(engine::eulerToQuat(poseOf(rotationsForward, stepIni)));
}

void spider_leg_knee::fixedUpdate()
{
    // A knee that arrives before the hip rests here until nextStep, which keeps both joints on the
    // same pose.
    if (!moving || movDone) return;
    const JointTurn turn = turnJoint(gameObject().localRotation(), targetPose(), speed);
    gameObject().setLocalRotation(turn.rotation);
    if (turn.arrived) movDone = true;
}
