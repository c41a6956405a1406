/*
 * Splits the shake by axis: the repeating step rewrites yaw from rotY, while kicks set pitch and
 * each physics step levels pitch and roll.
 */
#include "controls/camera_shake.hpp"

#include "controls/camera_rules.hpp"
#include "platform/game_object.hpp"
#include "state/zolt.hpp"

camera_shake::camera_shake() { ZOLT_CALLABLE(shakeStepY); }

void camera_shake::start()
{
    // The option is read once: a camera that starts without shake never swings.
    if (Zolt::camShake) invokeRepeating(&camera_shake::shakeStepY, 0.05f, 0.05f);
}

void camera_shake::shakeSides(float valY)
{
    if (!Zolt::camShake) return;
    // A new shot replaces a swing still running; strength 3 starts at 2 degrees.
    rotY = camera::shakeStart(valY);
    const engine::Vec3 e = gameObject().localEulerAngles();
    gameObject().setLocalEulerAngles({e.x, rotY, e.z});
}

void camera_shake::shakeStepY()
{
    if (rotY == 0) return;
    rotY = camera::shakeStepValue(rotY);
    const engine::Vec3 e = gameObject().localEulerAngles();
    gameObject().setLocalEulerAngles({e.x, rotY, e.z});
}

void camera_shake::setVerticalRot(float newrotX)
{
    const engine::Vec3 e = gameObject().localEulerAngles();
    // The pitch is replaced, not added to, so rapid shots do not pile up: a kick of 15 gives 11
    // degrees.
    gameObject().setLocalEulerAngles({camera::kickPitch(newrotX), e.y, e.z});
}

void camera_shake::fixedUpdate() { gameObject().setLocalRotation(camera::settleStep(gameObject().localRotation())); }
