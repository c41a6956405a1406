#pragma once
// The game's random numbers, from the engine's seeded source so a seed replays a run.
#include "platform/engine.hpp"

namespace engine {

// A float in the closed range [a, b].
inline float randomRange(float a, float b)
{
    std::uniform_real_distribution<float> d(0.f, 1.f);
    return a + (b - a) * d(Engine::current().random());
}

// An integer in the half-open range [a, b); a when the range is empty.
inline int randomRange(int a, int b)
{
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(Engine::current().random());
}

} // namespace engine
