#pragma once
// Game time: scaled time for the simulation, unscaled time for the player's clock.

namespace engine {

struct GameTime {
    float timeScale = 1.f;          // 0 pause, 0.1 slow motion, 1 normal
    float deltaTime = 0.f;          // scaled; inside a physics step it is the fixed step
    float unscaledDeltaTime = 0.f;
    double time = 0.0;              // scaled seconds since launch
    double unscaledTime = 0.0;
    float fixedDeltaTime = 0.02f;   // 50 physics steps per second
    int maxStepsPerFrame = 8;       // a long frame never runs more steps than this
    double fixedAccumulator = 0.0;
    long long frameCount = 0;
    long long fixedStepCount = 0;
};

} // namespace engine
