#include "assets/currency_pictures.hpp"

#include <algorithm>
#include <cmath>

#include "platform/resources.hpp"
#include "platform/texture.hpp"

using engine::Color;
using engine::Vec2;

namespace {

constexpr int kSize = 64;

// Signed distance in pixels to a regular polygon of n corners, one corner straight up.
float polygon(Vec2 p, int n, float radius)
{
    const float pi = 3.14159265f;
    const float sector = 2 * pi / float(n);
    float a = std::atan2(p.x, p.y); // 0 straight up
    a = std::fmod(a + 4 * pi, sector) - sector / 2; // a corner, not a side, at angle 0
    const float apothem = radius * std::cos(sector / 2);
    return glm::length(p) * std::cos(a) - apothem;
}

std::shared_ptr<engine::Texture> draw(int corners, Color fill, Color edge)
{
    auto t = std::make_shared<engine::Texture>(kSize, kSize);
    const Vec2 centre(kSize / 2.f, corners == 3 ? kSize * 0.58f : kSize / 2.f);
    const float radius = corners == 3 ? kSize * 0.5f : kSize * 0.46f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Picture rows go top down; the shape's up is the picture's top.
            const Vec2 p(x + 0.5f - centre.x, centre.y - (y + 0.5f));
            const float d = polygon(p, corners, radius);
            const float inside = std::clamp(0.5f - d, 0.f, 1.f);
            if (inside <= 0) continue;
            const float rim = std::clamp(d + 5.5f, 0.f, 1.f); // the last 5 pixels inside are the edge
            const Color c{fill.r + (edge.r - fill.r) * rim, fill.g + (edge.g - fill.g) * rim,
                          fill.b + (edge.b - fill.b) * rim, inside};
            t->setPixel(x, y, c);
        }
    return t;
}

} // namespace

std::shared_ptr<engine::Texture> makeCurrencyPicture(std::string_view path)
{
    if (path == "gui/triangle") return draw(3, Color::from255(120, 220, 255), Color::from255(235, 250, 255));
    if (path == "gui/hex") return draw(6, Color::from255(255, 170, 40), Color::from255(255, 240, 190));
    return nullptr;
}

void addCurrencyPictures(engine::Resources& resources)
{
    resources.addTextureProvider([](std::string_view path) { return makeCurrencyPicture(path); });
}
