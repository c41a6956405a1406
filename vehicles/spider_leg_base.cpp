/*
 * Steps one leg of a walker through its cycle of poses. In each physics step the hip turns toward
 * its pose, and once both joints have arrived nextStep gives them the next one. The hip leads: it
 * hands speed, motion, gait and pose number to the knee, which answers only through its movDone.
 * Without a knee the hip still reaches its pose, but the cycle does not go on.
 */
#include "vehicles/spider_leg_base.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/spider_leg_knee.hpp"
#include "vehicles/spider_rules.hpp"

namespace {

engine::Vec3 poseOf(const std::vector<engine::Vec3>& table, int step)
{
    // A table not yet filled by start reads as a zero rotation.
    const size_t i = size_t(legPoseIndex(step));
    return i < table.size() ? table[i] : engine::Vec3(0);
}

} // namespace

void spider_leg_base::describe(engine::FieldTable& f)
{
    f.field("speed", &spider_leg_base::speed)
        .field("stepIni", &spider_leg_base::stepIni)
        .field("inverted", &spider_leg_base::inverted)
        .field("moving", &spider_leg_base::moving)
        .field("forward", &spider_leg_base::forward)
        .field("knee", &spider_leg_base::knee)
        .field("rotationsForward", &spider_leg_base::rotationsForward)
        .field("rotationsSide", &spider_leg_base::rotationsSide)
        .field("movDone", &spider_leg_base::movDone)
        .field("firstMove", &spider_leg_base::firstMove)
        .field("stompSnd", &spider_leg_base::stompSnd);
}

spider_leg_knee* spider_leg_base::kneeJoint() const
{
    engine::GameObject* o = knee.get();
    return o ? o->getComponent<spider_leg_knee>() : nullptr;
}

engine::Vec3 spider_leg_base::targetPose() const { return poseOf(forward ? rotationsForward : rotationsSide, stepIni); }

void spider_leg_base::SetInvert(bool on) { inverted = on; }

void spider_leg_base::SetMoving(bool on)
{
    moving = on;
    if (spider_leg_knee* k = kneeJoint()) k->moving = on;
}

void spider_leg_base::SetForward(bool on)
{
    // The pose number and movDone stay. A joint still turning heads at once for the same pose in
    // the other table, while one that has arrived waits for the next step.
    forward = on;
    if (spider_leg_knee* k = kneeJoint()) k->forward = on;
}

void spider_leg_base::nextStep()
{
    movDone = false;
    // From pose 0 the cycle goes to 1, or to 3 when inverted.
    stepIni = nextLegPose(stepIni, inverted);
    // The knee takes the hip's number and does not count by itself, so the two cannot fall out of
    // step. It comes before the returns below, which therefore skip only the sound.
    if (spider_leg_knee* k = kneeJoint()) k->nextStep(stepIni);
    if (stepIni != kStompPose || !stompSnd) return;
    const engine::Camera* cam = engine::Camera::mainIn(scene());
    if (!cam) return;
    if (auto* source = cam->gameObject().getComponent<engine::AudioSource>()) source->playOneShot(stompSnd, kStompVolume);
}

void spider_leg_base::start()
{
    engine::GameObject* first = gameObject().child(0);
    knee = first && first->getComponent<spider_leg_knee>() ? first : nullptr;
    rotationsForward.assign(kHipForward.begin(), kHipForward.end());
    rotationsSide.assign(kHipSide.begin(), kHipSide.end());
    // The starting pose comes from the forward table whatever the gait.
    gameObject().setLocalRotation(engine::eulerToQuat(poseOf(rotationsForward, stepIni)));
    // The knee's speed is set only here; a later change of the hip's speed does not reach it.
    if (spider_leg_knee* k = kneeJoint()) k->speed = speed;
    stompSnd = engine().resources().clip("sfx/metal_stomp");
}

void spider_leg_base::fixedUpdate()
{
    if (!moving) return;
    if (!movDone) {
        const JointTurn turn = turnJoint(gameObject().localRotation(), targetPose(), speed);
        gameObject().setLocalRotation(turn.rotation);
        if (turn.arrived) {
            if (firstMove) {
                // A leg only takes up its starting pose until the walker first sets it going.
                firstMove = false;
                // movDone stays false here. When the walker sets the leg moving, the hip has to
                // arrive in this same pose once more before the cycle can go on.
                SetMoving(false);
            } else {
                movDone = true;
            }
        }
    }
    spider_leg_knee* k = kneeJoint();
    // moving is tested again because the arrival above may just have stopped the leg.
    if (moving && movDone && k && k->movDone) nextStep();
}
