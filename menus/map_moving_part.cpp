/*
 * Runs an endless cycle one fixed step at a time, height before yaw. Reaching the top flips the
 * yaw target, finishing the turn sends the part down, and reaching 0 starts a 30 second rest that
 * ends in goUP.
 */
#include "menus/map_moving_part.hpp"

#include <cmath>

#include "platform/game_object.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {
// Degrees between two yaws read in 0..360 (a read-back 179.99997 is the 180 that was set).
float yawGap(float a, float b)
{
    // Yaws of 359 and 1 differ by 358, which the next line turns into 2.
    const float d = std::fmod(std::fabs(a - b), 360.f);
    return std::fmin(d, 360.f - d);
}
} // namespace

MapMovingPart1::MapMovingPart1() { ZOLT_CALLABLE(goUP); }

void MapMovingPart1::goUP() { TargetY = 15; }

void MapMovingPart1::fixedUpdate()
{
    engine::GameObject& o = gameObject();
    Vec3 p = o.position();
    if (TargetY != p.y) {
        p.y += TargetY < p.y ? -0.05f : 0.05f;
        // Steps of 0.05 may miss the target, and the height test above compares exactly, so the
        // last stretch snaps.
        if (std::fabs(p.y - TargetY) < 0.1f) {
            p.y = TargetY;
            if (TargetY != 0) targetRotY = targetRotY == 0 ? 180.f : 0.f;
            else invoke(&MapMovingPart1::goUP, 30.f);
        }
        o.setPosition(p);
        return;
    }
    const float yaw = o.localEulerAngles().y;
    if (yawGap(yaw, targetRotY) > 1e-3f) {
        o.setLocalEulerAngles({0, yaw + 0.3f, 0});
        if (yawGap(o.localEulerAngles().y, targetRotY) <= 1.f) {
            o.setLocalEulerAngles({0, targetRotY, 0});
            TargetY = 0;
        }
    }
}
