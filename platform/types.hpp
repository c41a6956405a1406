#pragma once
// Small value types shared by every platform piece.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A screen rectangle in pixels: origin top left, y down (GUI coordinates).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Edges are inclusive on the left/top and exclusive on the right/bottom.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// A colour with opacity, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Colours in the game's data are given on the 0..255 scale.
    static Color from255(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
    bool operator==(const Color&) const = default;
};

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// A half-line for picking and aiming: direction has unit length.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

} // namespace engine
