#include "platform/sprite_fade.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shares of the view's height: a sprite a third of the screen high is seen whole; one that would
// fill two thirds of it is gone.
constexpr float kFadeStart = 0.35f;
constexpr float kFadeEnd = 0.7f;

} // namespace

float nearFade(const SpriteInView& s)
{
    if (!(s.size > 0) || !(s.tanHalfFovY > 0) || !std::isfinite(s.tanHalfFovY))
        return 1.0f; // nothing to cover, or no view to measure it by
    if (!(s.depth > 0))
        return 0.0f; // at or behind the eye
    const float share = s.size / (2 * s.depth * s.tanHalfFovY);
    const float t = std::clamp((share - kFadeStart) / (kFadeEnd - kFadeStart), 0.0f, 1.0f);
    return 1 - t * t * (3 - 2 * t);
}

} // namespace engine
