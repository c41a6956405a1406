/*
 * Stateless arithmetic for the camera: callers pass the current pose or amplitude and store the
 * result, so repeated calls produce the motion.
 */
#include "controls/camera_rules.hpp"

#include <algorithm>

#include "platform/euler.hpp"

namespace camera {

engine::Vec3 followStep(engine::Vec3 rig, engine::Vec3 vehicle) { return rig + (vehicle - rig) * 0.1f; }

engine::Quat turnStep(engine::Quat rig, int aim)
{
    if (aim == 0) return rig;
    const engine::Vec3 e = engine::quatToEuler(rig);
    // The target lies 90 degrees away, so the one-degree limit sets the step.
    const engine::Quat target = engine::eulerToQuat({e.x, e.y + 90.0f * float(aim), e.z});
    return engine::rotateTowards(rig, target, 1.0f);
}

GunShake gunShakeFor(float damage)
{
    // Damage 90 gives no shake; 100 gives sides 0.1 and pitch 0.4; 500 reaches both caps, 3 and
    // 15.
    const float c = damage / 100.0f - 0.9f;
    return {std::min(3.0f, c), std::min(15.0f, 4.0f * c)};
}

float shakeStart(float valY) { return 0.5f * valY + 0.5f; }

float shakeStepValue(float rotY)
{
    if (rotY == 0) return 0;
    const float next = 0.85f * -rotY;
    return next > 0 && next < 0.01f ? 0.0f : next;
}

float kickPitch(float newrotX) { return 0.6f * newrotX + 2.0f; }

engine::Quat settleStep(engine::Quat local)
{
    const engine::Vec3 e = engine::quatToEuler(local);
    return engine::blendRotation(local, engine::eulerToQuat({0, e.y, 0}), 0.1f);
}

} // namespace camera
