/*
 * Draws a small set of GUI pictures in code when their path is asked for: two currency icons and
 * two tutorial views of a battle. Shapes are functions that give a point's signed distance to an
 * edge; Canvas turns the distance into pixel coverage and blends the colour in, so the order of
 * the fill calls is the order of the layers. Positions are in pixels with y growing downward. One
 * table ties each path to its drawing function, and the lookup, the name list and the provider all
 * read it. makeMenuPicture draws afresh on each call, while the provider from addMenuPictures
 * keeps the pictures marked for it.
 */
#include "assets/menu_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>

#include "assets/control_pictures.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "platform/types.hpp"

using engine::Color;
using engine::Vec2;

namespace {

// --- shapes as signed distances in pixels (negative inside) -------------------------------------

float box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0)
{
    // The rounding is taken out of half, not added to it: the inner box shrinks by radius and the
    // distance is lowered by radius again, so the outer size stays 2 * half. radius should not
    // exceed the smaller half extent.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    // The first term is the distance outside the box, the second the negative depth inside it; one
    // of them is zero at any point.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float circle(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// A convex polygon given counter-clockwise or clockwise; exact enough for pictures this size.
float polygon(Vec2 p, const std::vector<Vec2>& v)
{
    // Distances stay squared until the return, which saves a root per edge. The list needs at
    // least one point, and no two neighbours may coincide, or the division by dot(e, e) below has
    // a zero divisor.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        // The clamp keeps the nearest point on the edge itself rather than on the endless line
        // through it.
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Counts the edges that a horizontal ray from p crosses: each crossing flips the sign, so
        // an odd count leaves s at -1, inside. Upward and downward edges are both handled, which
        // is why the winding doesn't matter.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Color mix(Color a, Color b, float t)
{
    // Alpha is mixed along with the colour, which Canvas::draw needs for pictures with transparent
    // parts; t is not clamped here.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// --- a small canvas: smoothed shapes and scaled pictures, blended as the GUI blends -------------

class Canvas {
public:
    // Starts fully transparent, so whatever an icon leaves unpainted stays see-through.
    Canvas(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * size_t(h), Color{0, 0, 0, 0}) {}
    int width() const { return m_w; }
    int height() const { return m_h; }

    // lo and hi only limit which pixels are tested, to save time; a shape reaching past them is
    // cut off, so they must enclose it. The defaults cover the whole canvas and still fit in an
    // int.
    template <class Shape> void fill(Shape shape, Color c, Vec2 lo = {-1e9f, -1e9f}, Vec2 hi = {1e9f, 1e9f})
    {
        // The two extra pixels leave room for the soft edge and for the rounding to int.
        const int x0 = std::max(0, int(lo.x) - 2), x1 = std::min(m_w, int(hi.x) + 2);
        const int y0 = std::max(0, int(lo.y) - 2), y1 = std::min(m_h, int(hi.y) + 2);
        // Distances are taken at pixel centres. Coverage is 0.5 minus the distance: an edge right
        // through the centre gives 0.5, half a pixel inside gives 1, half a pixel outside gives 0.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(m_px[size_t(y) * m_w + x], c, 0.5f - shape(Vec2(x + 0.5f, y + 0.5f)));
    }
    // Every pixel from a function of its position (the sky and the ground).
    template <class Fn> void shade(Fn colourAt)
    {
        // Overwrites the pixel, alpha included, instead of blending, so it has to run before
        // anything else is drawn.
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) m_px[size_t(y) * m_w + x] = colourAt(Vec2(x + 0.5f, y + 0.5f));
    }
    // A picture scaled into a rectangle (bilinear), over what is there.
    void draw(const engine::Texture& t, Vec2 at, Vec2 size, float opacity = 1)
    {
        for (int y = std::max(0, int(at.y)); y < std::min(m_h, int(at.y + size.y)); ++y)
            for (int x = std::max(0, int(at.x)); x < std::min(m_w, int(at.x + size.x)); ++x) {
                // Maps pixel centres to texel centres. A 64 wide picture drawn 128 wide at x = 0
                // gives u = 0.5 / 128 * 64 - 0.5 = -0.25 for the first pixel.
                const float u = (x + 0.5f - at.x) / size.x * t.width() - 0.5f;
                const float v = (y + 0.5f - at.y) / size.y * t.height() - 0.5f;
                // floor, not a plain cast, because u can be negative: -0.25 must give texel -1
                // with a fraction of 0.75, where a cast would give texel 0 and a fraction of
                // -0.25.
                const int iu = int(std::floor(u)), iv = int(std::floor(v));
                const float fu = u - iu, fv = v - iv;
                auto texel = [&](int a, int b) {
                    // The clamp repeats the border texels, so the neighbours just outside the
                    // picture can be read.
                    return t.pixel(std::clamp(a, 0, t.width() - 1), std::clamp(b, 0, t.height() - 1));
                };
                Color c = mix(mix(texel(iu, iv), texel(iu + 1, iv), fu), mix(texel(iu, iv + 1), texel(iu + 1, iv + 1), fu), fv);
                blend(m_px[size_t(y) * m_w + x], c, opacity);
            }
    }
    std::shared_ptr<engine::Texture> picture() const { return pictureFromColors(m_w, m_h, m_px); }

private:
    // Lays c over px with colours not multiplied by alpha. An opaque colour at cover 0.5 on an
    // empty pixel gives out = 0.5 and the unchanged colour, so soft edges don't darken toward the
    // black of the empty canvas.
    static void blend(Color& px, Color c, float cover)
    {
        // Fills pass raw distances, which run far outside 0..1; negative cover means the pixel
        // lies outside the shape.
        cover = std::clamp(cover, 0.0f, 1.0f);
        if (cover <= 0) return;
        const float a = c.a * cover;
        const float out = a + px.a * (1 - a);
        // Both the colour and the pixel below can be fully transparent; this avoids dividing by
        // zero.
        if (out <= 0) return;
        auto ch = [&](float t, float u) { return (t * a + u * px.a * (1 - a)) / out; };
        px = {ch(c.r, px.r), ch(c.g, px.g), ch(c.b, px.b), out};
    }

    int m_w, m_h;
    // Row by row from the top: pixel (x, y) is at y * m_w + x.
    std::vector<Color> m_px;
};

// --- the currency icons --------------------------------------------------------------------------

std::shared_ptr<engine::Texture> triangleIcon()
{
    Canvas c(64, 64);
    const std::vector<Vec2> outer{{32, 6}, {60, 56}, {4, 56}};
    const std::vector<Vec2> inner{{32, 20}, {48, 49}, {16, 49}};
    // Subtracting 1.5 from the distance grows the triangle by 1.5 pixels and rounds its corners;
    // the lowest edge moves from 56 to 57.5, still within the 64 pixels.
    c.fill([&](Vec2 p) { return polygon(p, outer) - 1.5f; }, Color::from255(255, 214, 90));
    c.fill([&](Vec2 p) { return polygon(p, inner); }, Color::from255(196, 128, 20));
    return c.picture();
}

std::shared_ptr<engine::Texture> hexIcon()
{
    Canvas c(64, 64);
    auto hexagon = [](Vec2 centre, float r) {
        std::vector<Vec2> v;
        for (int i = 0; i < 6; ++i) {
            // Angle 0 points straight up, so the hexagon stands on a corner.
            const float a = glm::radians(60.0f * float(i));
            v.emplace_back(centre.x + r * std::sin(a), centre.y - r * std::cos(a));
        }
        return v;
    };
    // With the extra pixel added below, the outer hexagon reaches 30 from the centre, which leaves
    // 2 pixels free above and below.
    const auto outer = hexagon({32, 32}, 29), inner = hexagon({32, 32}, 15);
    c.fill([&](Vec2 p) { return polygon(p, outer) - 1; }, Color::from255(90, 215, 255));
    c.fill([&](Vec2 p) { return polygon(p, inner); }, Color::from255(20, 90, 160));
    return c.picture();
}

// --- the battle screen of the tutorial -----------------------------------------------------------

const Color kRed = Color::from255(225, 45, 32), kBlue = Color::from255(40, 110, 245);
// Partly transparent, so the scene shows through the HUD panels; they must be drawn after it.
const Color kHudGrey = Color::from255(30, 30, 30, 210);

// One digit of the score in seven segments, h pixels high with its top left at o.
void digit(Canvas& c, int n, Vec2 o, float h, Color col)
{
    // Bit s of an entry lights segment s of ends, so the two tables must keep the same order. n is
    // used as an index unchecked and must be 0 to 9.
    static const int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float w = h * 0.55f, t = h * 0.12f;
    const Vec2 ends[7][2] = {{{0, 0}, {w, 0}},         {{w, 0}, {w, h / 2}}, {{w, h / 2}, {w, h}}, {{0, h}, {w, h}},
                             {{0, h / 2}, {0, h}},     {{0, 0}, {0, h / 2}}, {{0, h / 2}, {w, h / 2}}};
    for (int s = 0; s < 7; ++s) {
        if (!(kSegments[n] >> s & 1)) continue;
        const Vec2 a = o + ends[s][0], b = o + ends[s][1];
        c.fill([&](Vec2 p) {
            // Distance to the segment's line, less half the stroke: a bar with round ends. The
            // strokes stick out t / 2 beyond the digit's w by h box, which the bounds allow for.
            const Vec2 pa = p - a, ba = b - a;
            const float k = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
            return glm::length(pa - ba * k) - t / 2;
        }, col, glm::min(a, b) - Vec2(t), glm::max(a, b) + Vec2(t));
    }
}

// A tank seen from behind: hull, tracks, turret and barrel; u is one unit in pixels.
void tank(Canvas& c, Vec2 o, float u, Color paint, bool fromBehind)
{
    // The widest parts, the tracks, reach 1.55 + 0.45 = 2 units from o, so 2.5 encloses the whole
    // tank.
    const Vec2 lo = o - Vec2(2.5f * u), hi = o + Vec2(2.5f * u);
    const Color dark = mix(paint, Color{0, 0, 0, 1}, 0.55f), track = Color::from255(28, 26, 24);
    c.fill([&](Vec2 p) { return box(p, o + Vec2(-1.55f * u, 0), Vec2(0.45f * u, 0.55f * u), 0.15f * u); }, track, lo, hi);
    c.fill([&](Vec2 p) { return box(p, o + Vec2(1.55f * u, 0), Vec2(0.45f * u, 0.55f * u), 0.15f * u); }, track, lo, hi);
    const std::vector<Vec2> hull{o + Vec2(-1.3f * u, -0.5f * u), o + Vec2(1.3f * u, -0.5f * u),
                                 o + Vec2(1.15f * u, 0.45f * u), o + Vec2(-1.15f * u, 0.45f * u)};
    c.fill([&](Vec2 p) { return polygon(p, hull); }, paint, lo, hi);
    c.fill([&](Vec2 p) { return box(p, o + Vec2(0, -0.85f * u), Vec2(0.75f * u, 0.38f * u), 0.18f * u); }, dark, lo, hi);
    // From behind, the barrel rises over the turret: it reaches 1.4 units above o and the turret
    // 1.23, so just its tip stands out in the same dark colour. From the front, a black disc on
    // the turret is the muzzle.
    if (fromBehind)
        c.fill([&](Vec2 p) { return box(p, o + Vec2(0, -1.2f * u), Vec2(0.12f * u, 0.2f * u)); }, dark, lo, hi);
    else
        c.fill([&](Vec2 p) { return circle(p, o + Vec2(0, -0.85f * u), 0.16f * u); }, Color::from255(15, 15, 15), lo, hi);
    c.fill([&](Vec2 p) { return box(p, o + Vec2(0, 0.15f * u), Vec2(0.5f * u, 0.08f * u)); }, mix(paint, {1, 1, 1, 1}, 0.5f), lo, hi);
}

// A hover vehicle seen from behind: a flat hull on two glowing engines.
void hover(Canvas& c, Vec2 o, float u, Color paint)
{
    const Vec2 lo = o - Vec2(2.5f * u), hi = o + Vec2(2.5f * u);
    const Color dark = mix(paint, Color{0, 0, 0, 1}, 0.55f), glow = Color::from255(120, 200, 255, 200);
    // Each engine is layered from a wide faint halo through the dark housing to the bright core;
    // the hull comes afterwards and covers the housings' upper parts.
    for (float side : {-1.f, 1.f}) {
        c.fill([&](Vec2 p) { return circle(p, o + Vec2(side * 1.2f * u, 0.55f * u), 0.55f * u); }, Color{glow.r, glow.g, glow.b, 0.35f}, lo, hi);
        c.fill([&](Vec2 p) { return box(p, o + Vec2(side * 1.2f * u, 0.2f * u), Vec2(0.42f * u, 0.3f * u), 0.15f * u); }, dark, lo, hi);
        c.fill([&](Vec2 p) { return circle(p, o + Vec2(side * 1.2f * u, 0.28f * u), 0.2f * u); }, glow, lo, hi);
    }
    const std::vector<Vec2> hull{o + Vec2(-1.8f * u, 0),        o + Vec2(-0.6f * u, -0.7f * u), o + Vec2(0.6f * u, -0.7f * u),
                                 o + Vec2(1.8f * u, 0),         o + Vec2(1.4f * u, 0.2f * u),   o + Vec2(-1.4f * u, 0.2f * u)};
    c.fill([&](Vec2 p) { return polygon(p, hull); }, paint, lo, hi);
    c.fill([&](Vec2 p) { return box(p, o + Vec2(0, -0.75f * u), Vec2(0.35f * u, 0.18f * u), 0.08f * u); }, dark, lo, hi);
}

std::shared_ptr<engine::Texture> battleScreen(bool hoverPage)
{
    const int W = 960, H = 640;
    Canvas c(W, H);
    const float horizon = H * 0.36f;
    // The arena of mars: a dusty sky over red ground, the ground's grid running to the horizon.
    const Color skyTop = Color::from255(150, 110, 95), skyLow = Color::from255(225, 170, 130);
    const Color near = Color::from255(120, 58, 36), far = Color::from255(176, 104, 70);
    // Ground rows follow perspective: distance is 1 / depth, so the bottom row is at 1, the middle
    // of the ground at 2, and the rows near the horizon are held at 50 by the 0.02 floor, which
    // also prevents a division by zero.
    c.shade([&](Vec2 p) {
        if (p.y < horizon) return mix(skyTop, skyLow, p.y / horizon);
        const float depth = (p.y - horizon) / (H - horizon); // 0 far .. 1 near
        Color g = mix(far, near, depth);
        const float z = 1.0f / std::max(depth, 0.02f);       // distance along the ground
        // Scaling by the distance makes the lengthwise lines run together toward the middle of the
        // horizon.
        const float x = (p.x - W / 2.0f) / W * z;             // across the ground
        const float lineZ = std::abs(z - std::round(z)), lineX = std::abs(x * 3 - std::round(x * 3));
        // The limits grow with z. For the lengthwise lines this cancels the perspective and gives
        // a steady 3.84 pixels to each side. For the cross lines, 0.03 * z passes 0.5, the largest
        // possible lineZ, once z is above about 16.7, so the last rows before the horizon merge
        // into one even tone.
        if (lineZ < 0.03f * z || lineX < 0.012f * z) g = mix(g, Color::from255(80, 36, 22), 0.35f);
        return g;
    });
    // Walls and blocks of the arena.
    const Color wall = Color::from255(95, 70, 62), wallTop = Color::from255(135, 104, 92);
    // Each entry is left edge, width and height as shares of the canvas. The first spans x from
    // 76.8 to 230.4 and rises 83.2 pixels over the horizon; every foot sits slightly below the
    // horizon, so no sky shows under it.
    for (const auto& [x, w, h] : {std::tuple{0.08f, 0.16f, 0.13f}, {0.30f, 0.07f, 0.08f}, {0.70f, 0.12f, 0.1f}, {0.88f, 0.1f, 0.16f}}) {
        const Vec2 lo(W * x, horizon - H * h), hi(W * (x + w), horizon + H * 0.02f);
        c.fill([&](Vec2 p) { return box(p, (lo + hi) / 2.f, (hi - lo) / 2.f); }, wall, lo, hi);
        c.fill([&](Vec2 p) { return box(p, Vec2((lo.x + hi.x) / 2, lo.y + 3), Vec2((hi.x - lo.x) / 2, 3)); }, wallTop, lo, hi);
    }
    // The targetted enemy: a blue tank facing us, in the marker's corners, its armour over the HUD.
    const Vec2 enemy(W * 0.52f, H * 0.40f);
    tank(c, enemy, H * 0.035f, kBlue, false);
    const float m = H * 0.085f;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            // sx and sy pick one of four corners. Each bar is shifted inward by its own half
            // length, so it starts at the corner and runs 0.4 * m toward the middle of its side.
            const Vec2 corner = enemy + Vec2(sx * m * 1.2f, sy * m);
            const Vec2 lo = corner - Vec2(m * 0.5f), hi = corner + Vec2(m * 0.5f);
            c.fill([&](Vec2 p) { return box(p, corner - Vec2(sx * m * 0.2f, 0), Vec2(m * 0.2f, 2.5f)); }, kRed, lo, hi);
            c.fill([&](Vec2 p) { return box(p, corner - Vec2(0, sy * m * 0.2f), Vec2(2.5f, m * 0.2f)); }, kRed, lo, hi);
        }
    // The score: red against blue, at the top left of the middle.
    const Vec2 score(W * 0.255f, H * 0.015f);
    const Vec2 scoreEnd = score + Vec2(W * 0.12f, H * 0.09f);
    c.fill([&](Vec2 p) { return box(p, score + Vec2(W * 0.06f, H * 0.045f), Vec2(W * 0.06f, H * 0.045f), 6); }, kHudGrey,
           score, scoreEnd);
    digit(c, 3, score + Vec2(W * 0.018f, H * 0.018f), H * 0.055f, kRed);
    c.fill([&](Vec2 p) { return box(p, score + Vec2(W * 0.06f, H * 0.045f), Vec2(3, 3)); }, Color::from255(220, 220, 220),
           score, scoreEnd);
    digit(c, 5, score + Vec2(W * 0.078f, H * 0.018f), H * 0.055f, kBlue);
    // Armour: the player's at the top right, the targetted enemy's below it.
    auto bar = [&](float y, float full, Color col) {
        // full is the filled share of the panel's width. The panel is 249.6 pixels wide, so 0.8
        // ends the strip at 199.68; it starts 6 pixels in, and 3 pixels of panel remain above and
        // below.
        const Vec2 lo(W * 0.70f, H * y), size(W * 0.26f, H * 0.035f);
        c.fill([&](Vec2 p) { return box(p, lo + size / 2.f, size / 2.f, 4); }, kHudGrey, lo, lo + size);
        c.fill([&](Vec2 p) { return box(p, lo + Vec2(size.x * full / 2 + 3, size.y / 2), Vec2(size.x * full / 2 - 3, size.y / 2 - 3), 3); },
               col, lo, lo + size);
    };
    bar(0.125f, 0.8f, Color::from255(60, 200, 60));
    bar(0.30f, 0.45f, kBlue);
    // The player's own vehicle from behind, in red.
    if (hoverPage) hover(c, Vec2(W * 0.5f, H * 0.80f), H * 0.07f, kRed);
    else tank(c, Vec2(W * 0.5f, H * 0.82f), H * 0.07f, kRed, true);
    // The controls, from the battle's own pictures.
    auto put = [&](const char* path, Vec2 at, Vec2 size) {
        // A picture that can't be made is left out and the rest of the screen is still drawn.
        if (auto t = makeControlPicture(path)) c.draw(*t, at, size);
    };
    // Both pads stand on the same line, 0.845 of the height, with equal margins to the left and
    // right edges; the two buttons share a line at 0.535, above the right pad.
    const float pad = H * 0.29f;
    put("gui/red_DpadTex", {W * 0.015f, H * 0.845f - pad}, {pad, pad});
    put("gui/red_RPad", {W * 0.985f - pad * 1.1f, H * 0.845f - pad * 0.66f}, {pad * 1.1f, pad * 0.66f});
    const float btn = H * 0.14f;
    put("gui/red_SpecBtn", {W * 0.79f - btn / 2, H * 0.535f - btn}, {btn, btn});
    put("gui/red_FireBtn", {W * 0.935f - btn / 2, H * 0.535f - btn}, {btn, btn});
    return c.picture();
}

using Maker = std::shared_ptr<engine::Texture> (*)();
// make is a plain function pointer, so a lambda in the table can't capture anything; that is why
// each tutorial page has its own lambda with its argument written in.
struct MenuPicture {
    Maker make;
    // Kept for the whole launch once made. The currency icons are on nearly every screen; the
    // tutorial's pictures of the battle screen (2.3 MB each) are shown on a first run only, so the
    // resources hold them while the tutorial shows them and let them go at the next clean-up.
    bool kept;
};
// Built on the first call and constant from then on. std::less<> lets find take a string_view
// without building a string first.
const std::map<std::string, MenuPicture, std::less<>>& makers()
{
    static const std::map<std::string, MenuPicture, std::less<>> m{
        {"gui/triangle", {&triangleIcon, true}},
        {"gui/hex", {&hexIcon, true}},
        {"gui/first/tank", {[] { return battleScreen(false); }, false}},
        {"gui/first/hover", {[] { return battleScreen(true); }, false}},
    };
    return m;
}

} // namespace

// Draws the picture anew each time, whatever its kept flag says, and returns nullptr for an
// unknown path.
std::shared_ptr<engine::Texture> makeMenuPicture(std::string_view path)
{
    const auto it = makers().find(path);
    return it == makers().end() ? nullptr : it->second.make();
}

std::vector<std::string> menuPictureNames()
{
    // The names come out in alphabetical order, since they follow the map's keys.
    std::vector<std::string> names;
    for (const auto& [name, maker] : makers()) names.push_back(name);
    return names;
}

void addMenuPictures(engine::Resources& resources)
{
    // Held through a shared pointer, so copies of the provider share one store, which lives as
    // long as any of them.
    auto kept = std::make_shared<std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>>();
    resources.addTextureProvider([kept](std::string_view path) -> std::shared_ptr<engine::Texture> {
        if (auto it = kept->find(path); it != kept->end()) return it->second;
        const auto maker = makers().find(path);
        // nullptr tells that the path isn't one of these pictures.
        if (maker == makers().end()) return nullptr;
        auto picture = maker->second.make();
        // A failed picture isn't stored, so the next request tries again. A picture not marked
        // kept is drawn again whenever a request gets here.
        if (picture && maker->second.kept) kept->emplace(std::string(path), picture);
        return picture;
    });
}
