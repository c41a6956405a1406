#pragma once
// How a surface looks: one colour, an optional texture with scroll and tiling, and a few switches.
#include "types.hpp"

#include <memory>

namespace engine {

class Texture;

struct Material {
    Color color;
    std::shared_ptr<Texture> texture;   // none: plain colour
    Vec2 textureOffset{0, 0};           // scrolled each step by the tank tracks
    Vec2 textureScale{1, 1};            // tiling
    bool unlit = false;                 // light and shade ignored (team lights, beams)
    bool transparent = false;           // also implied by color.a < 1
    Color emission{0, 0, 0, 1};         // added after lighting, so glowing parts stay bright at night

    // Transparent surfaces are drawn after the opaque ones, far to near, with blending.
    bool isTransparent() const { return transparent || color.a < 1.0f; }
};

} // namespace engine
