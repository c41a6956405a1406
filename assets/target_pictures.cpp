/*
 * Paints the two lock-on markers pixel by pixel and serves them as textures by path. Each pixel's
 * signed distance to the strokes becomes coverage, once for a wide dark rim and once for a
 * narrower team-coloured stroke, and both are blended into RGBA bytes. The registered provider
 * draws a marker on its first request and hands out that same texture afterwards.
 */
#include "assets/target_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>

#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "platform/types.hpp"

using engine::Color;
using engine::Vec2;

namespace {

constexpr int kSize = 64;

// Signed distance from p to a round-ended stroke from a to b, negative inside.
float segment(Vec2 p, Vec2 a, Vec2 b, float width)
{
    const Vec2 pa = p - a, ba = b - a;
    // h is the nearest point's place along the stroke, 0 at a and 1 at b; the clamp rounds the
    // ends. a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - width / 2;
}

// Signed distance (pixels, negative inside) to the marker's strokes: four corner brackets, a ring
// and a dot, each of the given stroke width.
float marker(Vec2 p, float width)
{
    const Vec2 o(kSize / 2.0f);
    // Corners lie 32 - 5 = 27 pixels from the centre on each axis, so the 8-pixel rim reaches 27 +
    // 4 = 31 and stays within the picture.
    const float edge = kSize / 2.0f - 5, arm = kSize * 0.22f;
    float d = 1e9f;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            const Vec2 corner = o + Vec2(float(sx), float(sy)) * edge;
            d = std::min(d, segment(p, corner, corner - Vec2(float(sx) * arm, 0), width));
            d = std::min(d, segment(p, corner, corner - Vec2(0, float(sy) * arm), width));
        }
    d = std::min(d, std::abs(glm::length(p - o) - kSize * 0.2f) - width / 2 * 0.7f);
    d = std::min(d, glm::length(p - o) - width * 0.6f);
    return d;
}

// Straight-alpha colour "over" another, as the GUI blends.
Color over(Color top, Color under)
{
    const float a = top.a + under.a * (1 - top.a);
    // Two fully transparent colours would otherwise divide by zero in mix.
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

std::shared_ptr<engine::Texture> draw(Color team)
{
    const Color outline = Color::from255(10, 10, 14, 230);
    std::vector<std::uint8_t> bytes(size_t(kSize * kSize * 4));
    auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            Color px{0, 0, 0, 0};
            // A dark rim first, the team's stroke on top; edges smoothed over one pixel.
            const float rim = std::clamp(0.5f - marker(p, 8.0f), 0.0f, 1.0f);
            // Coverage is 1 half a pixel inside the edge, 0.5 on it and 0 half a pixel outside.
            const float stroke = std::clamp(0.5f - marker(p, 4.5f), 0.0f, 1.0f);
            if (rim > 0) px = over({outline.r, outline.g, outline.b, outline.a * rim}, px);
            if (stroke > 0) px = over({team.r, team.g, team.b, stroke}, px);
            uint8_t* b = &bytes[size_t((y * kSize + x) * 4)];
            b[0] = byte(px.r);
            b[1] = byte(px.g);
            b[2] = byte(px.b);
            b[3] = byte(px.a);
        }
    return engine::Texture::fromRgba(kSize, kSize, bytes, std::cerr);
}

} // namespace

std::shared_ptr<engine::Texture> makeTargetPicture(std::string_view path)
{
    // The team lights' colours, brightened a little so the thin strokes stand out.
    if (path == "gui/targetted1") return draw(Color::from255(255, 70, 50));
    if (path == "gui/targetted2") return draw(Color::from255(70, 150, 255));
    return nullptr;
}

std::vector<std::string> targetPictureNames() { return {"gui/targetted1", "gui/targetted2"}; }

void addTargetPictures(engine::Resources& resources)
{
    // Shared ownership keeps the map alive after this call, for as long as the provider holds it.
    auto kept = std::make_shared<std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>>();
    resources.addTextureProvider([kept](std::string_view path) -> std::shared_ptr<engine::Texture> {
        if (auto it = kept->find(path); it != kept->end()) return it->second;
        auto picture = makeTargetPicture(path);
        // Unknown paths are not stored, so the map holds at most the two markers.
        if (picture) kept->emplace(std::string(path), picture);
        return picture;
    });
}
