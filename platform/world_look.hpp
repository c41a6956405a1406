#pragma once
// How a scene's world looks around its objects: the sky behind them, the sun on them and the
// haze over distance. Each scene file's "settings" sets it; a scene that says nothing gets these.
#include "platform/types.hpp"

namespace engine {

struct WorldLook {
    Color sky{0.45f, 0.6f, 0.8f, 1};          // also the clear colour when no camera looks
    Vec3 lightDirection{0.3f, -1.0f, 0.5f};    // the way the sunlight travels
    Color lightColor{1, 1, 1, 1};
    float lightIntensity = 1.0f;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color fogColor{0.6f, 0.7f, 0.8f, 1};       // used while the engine's fogEnabled is on
    float fogStart = 50, fogEnd = 300;         // distances from the camera
};

} // namespace engine
