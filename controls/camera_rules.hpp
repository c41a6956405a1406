#pragma once
// The battle camera's motions as plain functions: the rig trails the vehicle and turns with the
// aim pad; the camera kicks up and swings sideways when the player's gun fires, then settles.
// Angles are Euler degrees; every blend is a fixed fraction per frame or physics step.
#include "platform/types.hpp"

namespace camera {

// The rig's place after one frame: a tenth of the way to the vehicle, whatever the frame time.
engine::Vec3 followStep(engine::Vec3 rig, engine::Vec3 vehicle);

// The rig's rotation after one physics step: one degree about the vertical toward the aim
// (+1 right, -1 left), pitch and roll kept; 0 keeps it still.
engine::Quat turnStep(engine::Quat rig, int aim);

// How hard a shot of a vehicle with this damage shakes the camera.
struct GunShake {
    float sides = 0; // strength handed to camera_shake::shakeSides
    float pitch = 0; // kick handed to camera_shake::setVerticalRot
};
// Weak guns barely move the view; the strongest are capped so the view never leaves the target.
GunShake gunShakeFor(float damage);

// The side swing's first amplitude for a shake of strength valY.
float shakeStart(float valY);
// The next swing: the other way, 15 % smaller; a small swing to the right comes to rest.
float shakeStepValue(float rotY);
// The camera's pitch right after a kick of newrotX.
float kickPitch(float newrotX);
// The camera's local rotation after one physics step of settling: pitch and roll go back toward
// level by a tenth, the side swing stays.
engine::Quat settleStep(engine::Quat local);

} // namespace camera
