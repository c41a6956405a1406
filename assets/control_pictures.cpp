#include "assets/control_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>

#include "platform/build_cache.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "platform/types.hpp"

using engine::Color;
using engine::Vec2;

namespace {

// --- shapes as signed distances in pixels (negative inside) ------------------------------------

float roundBox(Vec2 p, Vec2 half, float radius)
{
    const Vec2 q = glm::abs(p) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float circle(Vec2 p, float radius) { return glm::length(p) - radius; }

float ring(Vec2 p, float radius, float width) { return std::abs(circle(p, radius)) - width / 2; }

float segment(Vec2 p, Vec2 a, Vec2 b, float width)
{
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - width / 2;
}

float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}

// A hexagon with a vertex up and down, r from the centre to a flat side.
float hexagon(Vec2 p, float r)
{
    const glm::vec3 k(-0.866025404f, 0.5f, 0.577350269f);
    p = glm::abs(Vec2(p.y, p.x));
    p -= 2.0f * std::min(glm::dot(Vec2(k.x, k.y), p), 0.0f) * Vec2(k.x, k.y);
    p -= Vec2(std::clamp(p.x, -k.z * r, k.z * r), r);
    return glm::length(p) * (p.y > 0 ? 1.0f : -1.0f);
}

// An arrow head of the pads: a triangle at centre c pointing along dir, size across its base.
float arrow(Vec2 p, Vec2 c, Vec2 dir, float size)
{
    const Vec2 side(-dir.y, dir.x);
    const Vec2 tip = c + dir * (size * 0.55f), l = c - dir * (size * 0.45f) + side * (size * 0.6f),
               r = c - dir * (size * 0.45f) - side * (size * 0.6f);
    return triangle(p, tip, r, l);
}

// --- painting ------------------------------------------------------------------------------------

// Straight-alpha colour "over" another, as the GUI blends.
Color over(Color top, Color under)
{
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The pixels a shape can touch: a box around it, clamped to the picture by the canvas.
struct Bounds {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
};
Bounds around(Vec2 c, float radius) { return {c.x - radius, c.y - radius, c.x + radius, c.y + radius}; }

class Canvas {
public:
    Canvas(int w, int h) : m_w(w), m_h(h), m_px(size_t(w * h), Color{0, 0, 0, 0}) {}

    Vec2 centre() const { return {m_w / 2.0f, m_h / 2.0f}; }

    // Fills a shape with a colour; edges are smoothed over one pixel. Only pixels within the
    // bounds are visited, which keeps a picture of many small arrows quick to make.
    template <class Shape> void fill(Shape shape, Color c, Bounds b = {})
    {
        visit(b, [&](Vec2 p, Color& px) { blend(px, c, 0.5f - shape(p)); });
    }
    // A filled shape with an outline of the given width inside its edge, in one pass.
    template <class Shape> void outlined(Shape shape, Color inside, float width, Color edge, Bounds b = {})
    {
        visit(b, [&](Vec2 p, Color& px) {
            const float d = shape(p);
            if (d > 0.5f) return;
            blend(px, inside, 0.5f - d);
            blend(px, edge, 0.5f - (std::abs(d + width / 2) - width / 2));
        });
    }

    std::shared_ptr<engine::Texture> picture() const { return pictureFromColors(m_w, m_h, m_px); }

private:
    template <class Fn> void visit(Bounds b, Fn fn)
    {
        const int x0 = std::max(0, int(std::floor(b.x0)) - 1), x1 = std::min(m_w, int(std::ceil(b.x1)) + 1);
        const int y0 = std::max(0, int(std::floor(b.y0)) - 1), y1 = std::min(m_h, int(std::ceil(b.y1)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) fn(Vec2(x + 0.5f, y + 0.5f), m_px[size_t(y * m_w + x)]);
    }
    static void blend(Color& px, Color c, float cover)
    {
        cover = std::clamp(cover, 0.0f, 1.0f);
        if (cover <= 0) return;
        c.a *= cover;
        px = over(c, px);
    }

    int m_w, m_h;
    std::vector<Color> m_px;
};

struct Team {
    Color base, light, deep;
};

// The team lights' colours, a little deeper so white reads on them.
Team teamColours(bool blue)
{
    if (blue) return {Color::from255(40, 110, 245), Color::from255(150, 195, 255), Color::from255(16, 46, 120)};
    return {Color::from255(225, 45, 32), Color::from255(255, 160, 140), Color::from255(110, 20, 14)};
}

const Color kPanel = Color::from255(14, 14, 18, 150); // see-through, so the battle shows behind the pads
const Color kWhite = Color::from255(245, 245, 245);

std::shared_ptr<engine::Texture> directionPad(const Team& t)
{
    Canvas c(320, 320);
    const Vec2 o = c.centre();
    const float s = 320;
    auto pad = [&](Vec2 p) { return roundBox(p - o, Vec2(s * 0.48f), s * 0.16f); };
    c.outlined(pad, kPanel, s * 0.022f, t.base);
    // The dead square in the middle, where the vehicle keeps its last direction.
    auto dead = [&](Vec2 p) { return roundBox(p - o, Vec2(s / 6 - s * 0.02f), s * 0.04f); };
    c.outlined(dead, Color{t.deep.r, t.deep.g, t.deep.b, 0.55f}, s * 0.012f,
               Color{t.light.r, t.light.g, t.light.b, 0.7f}, around(o, s / 6));
    // One arrow in each outer cell: big ones straight, smaller ones on the diagonals.
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * float(i));
        const Vec2 dir(std::sin(a), -std::cos(a));
        const bool diagonal = i % 2 == 1;
        const Vec2 cell = o + (diagonal ? dir * (s / 3 * 1.41421356f) * 0.92f : dir * (s / 3));
        const float size = diagonal ? s * 0.10f : s * 0.15f;
        auto head = [&](Vec2 p) { return arrow(p, cell, dir, size) - s * 0.012f; };
        c.outlined(head, t.base, s * 0.012f, kWhite, around(cell, size));
    }
    return c.picture();
}

std::shared_ptr<engine::Texture> aimPad(const Team& t)
{
    Canvas c(320, 192);
    const Vec2 o = c.centre();
    const float w = 320, h = 192;
    auto pad = [&](Vec2 p) { return roundBox(p - o, Vec2(w * 0.48f, h * 0.46f), h * 0.28f); };
    c.outlined(pad, kPanel, h * 0.035f, t.base);
    // The still strip: the middle fifth of the width holds the turret.
    auto strip = [&](Vec2 p) { return roundBox(p - o, Vec2(w * 0.1f - 4, h * 0.30f), w * 0.03f); };
    c.fill(strip, Color{t.deep.r, t.deep.g, t.deep.b, 0.6f}, around(o, h * 0.32f));
    c.fill([&](Vec2 p) { return circle(p - (o + Vec2(0, h * 0.2f)), h * 0.05f); },
           Color{t.light.r, t.light.g, t.light.b, 0.85f}, around(o + Vec2(0, h * 0.2f), h * 0.06f));
    // One arc over the pad with a head at each end: the view turns the way the finger is.
    const Vec2 hub = o + Vec2(0, h * 0.75f);
    const float radius = h * 0.8f, spread = 0.6f; // half the arc, in radians from straight up
    auto arc = [&](Vec2 p, float width) {
        const Vec2 q = p - hub;
        const float angle = std::atan2(q.x, -q.y);
        if (std::abs(angle) <= spread) return ring(q, radius, width);
        const float a = angle > 0 ? spread : -spread;
        const Vec2 end = Vec2(std::sin(a), -std::cos(a)) * radius;
        return glm::length(q - end) - width / 2;
    };
    const Bounds band{o.x - w * 0.36f, hub.y - radius - h * 0.1f, o.x + w * 0.36f, o.y + h * 0.22f};
    c.outlined([&](Vec2 p) { return arc(p, h * 0.15f); }, t.base, h * 0.03f, kWhite, band);
    for (int side = -1; side <= 1; side += 2) {
        const float a = float(side) * (spread + 0.12f);
        const Vec2 at = hub + Vec2(std::sin(a), -std::cos(a)) * radius;
        const Vec2 dir = glm::normalize(Vec2(float(side) * std::cos(a), float(side) * std::sin(a)));
        auto head = [&](Vec2 p) { return arrow(p, at, dir, h * 0.28f) - h * 0.01f; };
        c.outlined(head, t.base, h * 0.03f, kWhite, around(at, h * 0.3f));
    }
    return c.picture();
}

std::shared_ptr<engine::Texture> fireButton(const Team& t)
{
    Canvas c(160, 160);
    const Vec2 o = c.centre();
    const float r = 76;
    c.fill([&](Vec2 p) { return circle(p - o, r); }, t.base);
    c.fill([&](Vec2 p) { return ring(p - o, r - 5, 7); }, t.light);
    c.fill([&](Vec2 p) { return ring(p - o, r * 0.5f, 8); }, kWhite);
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(90.0f * float(i));
        const Vec2 d(std::cos(a), std::sin(a));
        c.fill([&](Vec2 p) { return segment(p, o + d * (r * 0.28f), o + d * (r * 0.78f), 8); }, kWhite,
               around(o + d * (r * 0.53f), r * 0.3f));
    }
    c.fill([&](Vec2 p) { return circle(p - o, 6); }, kWhite, around(o, 8));
    return c.picture();
}

std::shared_ptr<engine::Texture> specialButton(const Team& t)
{
    Canvas c(160, 160);
    const Vec2 o = c.centre();
    auto hex = [&](Vec2 p) { return hexagon(p - o, 70) - 4; };
    c.outlined(hex, t.base, 7, t.light);
    // A dark middle for the stock number, and a spark at each corner.
    c.fill([&](Vec2 p) { return hexagon(p - o, 44) - 3; }, Color{t.deep.r, t.deep.g, t.deep.b, 0.85f}, around(o, 56));
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * float(i));
        const Vec2 d(std::sin(a), -std::cos(a));
        c.fill([&](Vec2 p) { return arrow(p, o + d * 56.0f, d, 14); }, kWhite, around(o + d * 56.0f, 12));
    }
    return c.picture();
}

std::shared_ptr<engine::Texture> countdownBackground()
{
    Canvas c(160, 160);
    const Vec2 o = c.centre();
    c.fill([&](Vec2 p) { return circle(p - o, 74); }, Color::from255(38, 38, 42, 225));
    c.fill([&](Vec2 p) { return ring(p - o, 68, 6); }, Color::from255(120, 120, 128, 235));
    return c.picture();
}

struct Entry {
    const char* path;
    std::function<std::shared_ptr<engine::Texture>()> make;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = {
        {"gui/noBtn", [] { return countdownBackground(); }},
        {"gui/red_DpadTex", [] { return directionPad(teamColours(false)); }},
        {"gui/red_RPad", [] { return aimPad(teamColours(false)); }},
        {"gui/red_FireBtn", [] { return fireButton(teamColours(false)); }},
        {"gui/red_SpecBtn", [] { return specialButton(teamColours(false)); }},
        {"gui/blu_DpadTex", [] { return directionPad(teamColours(true)); }},
        {"gui/blu_RPad", [] { return aimPad(teamColours(true)); }},
        {"gui/blu_FireBtn", [] { return fireButton(teamColours(true)); }},
        {"gui/blu_SpecBtn", [] { return specialButton(teamColours(true)); }},
    };
    return list;
}

} // namespace

std::shared_ptr<engine::Texture> makeControlPicture(std::string_view path)
{
    for (const auto& e : entries())
        if (path == e.path) return e.make();
    return nullptr;
}

std::vector<std::string> controlPictureNames()
{
    std::vector<std::string> names;
    for (const auto& e : entries()) names.emplace_back(e.path);
    return names;
}

namespace {

// Pictures kept by another build of this file are not taken: the way they are drawn may differ.
constexpr const char* kPictureMaker = __DATE__ " " __TIME__;

// A kept picture: its width and height (4 bytes each), then its pixels. The provider keeps the
// picture for the run, so the cache keeps only its file.
std::shared_ptr<engine::Texture> keptControlPicture(std::string_view path, engine::BuildCache& cache)
{
    const uint64_t key = engine::Hasher().text(kPictureMaker).text(path).digest();
    if (auto kept = cache.find("control", key); kept && kept->size() >= 8) {
        cache.forget("control", key);
        uint32_t w = 0, h = 0;
        std::memcpy(&w, kept->data(), 4);
        std::memcpy(&h, kept->data() + 4, 4);
        if (w > 0 && h > 0 && w <= 4096 && h <= 4096 && kept->size() == 8 + size_t(w) * h * 4)
            return engine::Texture::fromRgba(int(w), int(h), std::span(*kept).subspan(8), std::cerr);
    }
    auto picture = makeControlPicture(path);
    if (!picture) return nullptr;
    std::vector<uint8_t> bytes(8);
    const uint32_t w = uint32_t(picture->width()), h = uint32_t(picture->height());
    std::memcpy(bytes.data(), &w, 4);
    std::memcpy(bytes.data() + 4, &h, 4);
    bytes.insert(bytes.end(), picture->bytes().begin(), picture->bytes().end());
    cache.store("control", key, std::move(bytes));
    cache.forget("control", key);
    return picture;
}

} // namespace

void addControlPictures(engine::Resources& resources, engine::BuildCache* cache)
{
    // Each picture is made once per run and kept by the provider, so a new battle does not
    // draw them again after the resources let the last battle's copies go.
    auto kept = std::make_shared<std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>>();
    resources.addTextureProvider([kept, cache](std::string_view path) -> std::shared_ptr<engine::Texture> {
        if (auto it = kept->find(path); it != kept->end()) return it->second;
        const auto names = controlPictureNames();
        if (std::find(names.begin(), names.end(), path) == names.end()) return nullptr;
        auto picture = cache ? keptControlPicture(path, *cache) : makeControlPicture(path);
        if (picture) kept->emplace(std::string(path), picture);
        return picture;
    });
}

std::shared_ptr<engine::Texture> pictureFromColors(int width, int height, const std::vector<engine::Color>& pixels)
{
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    auto byte = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[i * 4 + 0] = byte(pixels[i].r);
        bytes[i * 4 + 1] = byte(pixels[i].g);
        bytes[i * 4 + 2] = byte(pixels[i].b);
        bytes[i * 4 + 3] = byte(pixels[i].a);
    }
    return engine::Texture::fromRgba(width, height, bytes, std::cerr);
}
