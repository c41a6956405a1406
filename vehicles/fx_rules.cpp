/*
 * Pure arithmetic for one step or one speed at a time; the callers keep the running values.
 */
#include "vehicles/fx_rules.hpp"

#include <algorithm>
#include <cmath>

int laserDamage(int targetMaxHP) { return targetMaxHP / 100; }

TracerFade tracerStep(float alpha, float width)
{
    TracerFade f;
    f.alpha = alpha * 0.9f;
    f.width = width + (0.0f - width) * 0.1f;
    // From opacity 1 and width 0.5 the width decides: it drops below 0.1 on step 16, the opacity
    // only on step 22.
    f.gone = f.alpha < 0.1f || f.width < 0.1f;
    return f;
}

float trackAdvance(float advancement, const TrackDrive& drive, bool player, bool left)
{
    const float throttle = !player && drive.movSpeed == 0 ? 0.0f : drive.throttle;
    // Throttle 0.5 with steer 0.5 moves the left belt by -0.05 and the right one by 0.
    const float s = (left ? -drive.steer : drive.steer) * 0.05f;
    return advancement - throttle * 0.05f + s;
}

float shakeX(float iniPos, float r, bool neg) { return neg ? iniPos - r : iniPos + r; }

EngineNote engineNote(float speed, float fullSpeed)
{
    const float f = fullSpeed > 0 && std::isfinite(speed) ? std::clamp(std::abs(speed) / fullSpeed, 0.0f, 1.0f) : 0.0f;
    return {0.7f + 0.9f * f, 0.35f + 0.45f * f};
}
