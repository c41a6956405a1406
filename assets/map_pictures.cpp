// Map pictures by height-field rendering: the arena is sampled once into a grid of heights and
// colours (ground, pieces, walls, the mode's objects), then drawn column by column from the near
// edge to the far one, each sample raised by its height and hiding what stands behind it.
#include "assets/map_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>

#include "assets/map_builder.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "platform/types.hpp"

using engine::Color;
using engine::Vec3;

namespace {

constexpr float kHalf = MapBuilder::kHalfSize;
constexpr int kGrid = 256;                 // samples per side of the arena
constexpr float kCell = 2 * kHalf / kGrid; // metres per sample
constexpr float kWallHeight = 3.0f;        // the rim as the picture shows it
constexpr float kRise = 2.2f;              // picture pixels per metre of height
constexpr float kPi = 3.14159265f;

Color mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color scaled(Color c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), 1}; }

// Height of a piece above the ground at a world point, below 0 when the point is outside it.
float pieceHeight(const MapPiece& p, float x, float z)
{
    const float yaw = p.yaw * kPi / 180, c = std::cos(yaw), s = std::sin(yaw);
    const float dx = x - p.x, dz = z - p.z;
    const float lx = dx * c - dz * s, lz = dx * s + dz * c; // in the piece's own axes
    const Vec3 sz = p.size;
    const bool inside = std::abs(lx) <= sz.x * 0.5f && std::abs(lz) <= sz.z * 0.5f;
    switch (p.kind) {
    case MapPieceKind::Slab: return inside ? sz.y : -1;
    case MapPieceKind::Ramp: return inside ? sz.y * (lz / sz.z + 0.5f) : -1;
    case MapPieceKind::Boulder: {
        const float r = std::hypot(lx / (sz.x * 0.5f), lz / (sz.z * 0.5f));
        return r <= 1 ? sz.y * 0.8f * std::sqrt(1 - r * r) : -1;
    }
    case MapPieceKind::Spire: {
        const float r = std::hypot(lx, lz) / (sz.x * 0.5f);
        return r <= 1 ? sz.y * (1 - r) : -1;
    }
    case MapPieceKind::Mesa: {
        if (std::abs(lx) > sz.x * 0.5f) return -1;
        const float ramp = sz.y / std::tan(17.0f * kPi / 180); // the same climb as the mesa's ramps
        const float beyond = std::abs(lz) - sz.z * 0.5f;
        if (beyond <= 0) return sz.y;
        return beyond <= ramp ? sz.y * (1 - beyond / ramp) : -1;
    }
    }
    return -1;
}

struct Sample {
    float height = 0; // above the arena's zero, metres
    Color color;
};

class ArenaGrid {
public:
    ArenaGrid(const MapPlan& map, const engine::Texture& ground, const std::vector<engine::SceneFile::OutlineObject>& objs)
        : m_cells(size_t(kGrid) * kGrid)
    {
        const auto pieces = MapBuilder::allPieces(map);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                const float x = -kHalf + (float(i) + 0.5f) * kCell, z = -kHalf + (float(j) + 0.5f) * kCell;
                Sample& s = m_cells[size_t(j) * kGrid + size_t(i)];
                s.height = MapBuilder::groundHeight(map, x, z);
                s.color = groundColour(ground, x, z);
                for (const MapPiece& p : pieces) {
                    const float h = pieceHeight(p, x, z);
                    if (h < 0 || s.height >= MapBuilder::groundHeight(map, p.x, p.z) + h) continue;
                    s.height = MapBuilder::groundHeight(map, p.x, p.z) + h;
                    s.color = map.rocks[std::clamp(p.rock, 0, 2)];
                }
                if (std::max(std::abs(x), std::abs(z)) > kHalf - 1.5f) {
                    s.height = std::max(s.height, kWallHeight);
                    s.color = map.cliff;
                }
                for (const auto& o : objs) mark(s, o, x, z);
            }
    }
    const Sample& at(float x, float z) const
    {
        const int i = std::clamp(int((x + kHalf) / kCell), 0, kGrid - 1);
        const int j = std::clamp(int((z + kHalf) / kCell), 0, kGrid - 1);
        return m_cells[size_t(j) * kGrid + size_t(i)];
    }

private:
    static Color groundColour(const engine::Texture& ground, float x, float z)
    {
        // The ground picture's top row is the far (+z) edge, its left column x = -50.
        const int px = std::clamp(int((x + kHalf) / (2 * kHalf) * float(ground.width())), 0, ground.width() - 1);
        const int py = std::clamp(int((kHalf - z) / (2 * kHalf) * float(ground.height())), 0, ground.height() - 1);
        return ground.pixel(px, py);
    }
    // What the scene's mode and its spawn points put on the ground.
    static void mark(Sample& s, const engine::SceneFile::OutlineObject& o, float x, float z)
    {
        const float d = std::hypot(x - o.position.x, z - o.position.z);
        if (o.tag == "spawner" && (o.team == 1 || o.team == 2)) {
            const Color team = o.team == 1 ? Color::from255(225, 40, 30) : Color::from255(40, 110, 255);
            if (d < 2.6f) s.color = mix(s.color, team, d < 1.6f ? 0.95f : 0.5f);
        } else if (o.name == "pointA" || o.name == "pointB") {
            // The capture zone's ring and the drill in its middle.
            if (d > 3.9f && d < 4.6f) s.color = Color::from255(215, 215, 222);
            else if (d < 4.0f) s.color = mix(s.color, Color::from255(235, 235, 240), 0.18f);
            if (d < 0.7f) {
                s.height += 5.2f;
                s.color = Color::from255(120, 122, 134);
            }
        } else if (o.name == "payload") {
            const Color glow = Color::from255(110, 225, 255);
            if (o.target) {
                // The track from the reactor's start to its goal, dashed every two metres.
                const Vec3 a = o.position, b = *o.target;
                const float len = std::hypot(b.x - a.x, b.z - a.z);
                if (len > 0) {
                    const float t = ((x - a.x) * (b.x - a.x) + (z - a.z) * (b.z - a.z)) / (len * len);
                    const float off = std::abs((x - a.x) * (b.z - a.z) - (z - a.z) * (b.x - a.x)) / len;
                    if (t >= 0 && t <= 1 && off < 0.45f && std::fmod(t * len, 2.0f) < 1.2f) s.color = mix(s.color, glow, 0.85f);
                    const float goal = std::hypot(x - b.x, z - b.z);
                    if (goal > 2.2f && goal < 2.9f) s.color = mix(s.color, glow, 0.8f);
                }
            }
            if (d < 2.3f) {
                s.height += 2.4f * std::sqrt(1 - (d / 2.3f) * (d / 2.3f)) + 0.7f;
                s.color = mix(Color::from255(130, 230, 255), Color::from255(255, 255, 255), 0.3f * (1 - d / 2.3f));
            }
        }
    }
    std::vector<Sample> m_cells;
};

} // namespace

std::shared_ptr<engine::Texture> renderMapPicture(const MapPlan& map, const engine::Texture& ground,
                                                  const std::vector<engine::SceneFile::OutlineObject>& objects)
{
    const ArenaGrid grid(map, ground, objects);
    constexpr int W = kMapPictureWidth, H = kMapPictureHeight;
    constexpr float kTop = 26, kBottom = H - 6; // where the far and the near edge of the floor lie
    auto tex = std::make_shared<engine::Texture>(W, H);
    // Behind the far wall: the night over the far hills.
    for (int y = 0; y < H; ++y) {
        const Color sky = mix(scaled(map.farHills, 0.45f), map.farHills, float(y) / kTop);
        for (int x = 0; x < W; ++x) tex->setPixel(x, y, sky);
    }
    const Vec3 light = glm::normalize(Vec3(0.55f, 0.8f, -0.35f));
    for (int col = 0; col < W; ++col) {
        // Columns run from the red end (+z) on the left to the blue end on the right.
        const float z = kHalf - (float(col) + 0.5f) / float(W) * 2 * kHalf;
        int lowest = H; // the highest pixel drawn so far in this column, from the bottom
        for (float x = kHalf; x >= -kHalf; x -= kCell * 0.5f) {
            const Sample& s = grid.at(x, z);
            const float floorY = kTop + (x + kHalf) / (2 * kHalf) * (kBottom - kTop);
            const int top = std::max(0, int(floorY - s.height * kRise));
            if (top >= lowest) continue;
            // Shading by the slope under the sample, toward a light from the near side.
            const float hx = grid.at(x + kCell, z).height - grid.at(x - kCell, z).height;
            const float hz = grid.at(x, z + kCell).height - grid.at(x, z - kCell).height;
            const Vec3 n = glm::normalize(Vec3(-hx, 2 * kCell, -hz));
            const float lit = 0.55f + 0.6f * std::max(0.f, glm::dot(n, light));
            const float haze = 0.75f + 0.25f * (x + kHalf) / (2 * kHalf); // the far side a little darker
            const Color c = scaled(s.color, lit * haze);
            for (int y = top; y < lowest; ++y) tex->setPixel(col, y, c);
            lowest = top;
        }
    }
    return tex;
}

void addMapPictures(engine::Resources& resources, engine::BuildCache& cache)
{
    auto kept = std::make_shared<std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>>();
    const std::filesystem::path scenes = resources.assetRoot() / "scenes";
    resources.addTextureProvider([kept, scenes, &cache](std::string_view path) -> std::shared_ptr<engine::Texture> {
        constexpr std::string_view kPrefix = "gui/maps/";
        if (!path.starts_with(kPrefix)) return nullptr;
        if (auto it = kept->find(path); it != kept->end()) return it->second;
        const std::string name(path.substr(kPrefix.size()));
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return nullptr;
        const std::filesystem::path file = scenes / (name + ".json");
        if (!std::filesystem::is_regular_file(file)) return nullptr;
        std::vector<engine::SceneFile::OutlineObject> objects;
        try {
            objects = engine::SceneFile::outline(file);
        } catch (const std::exception& e) {
            std::cerr << "map picture " << path << ": " << e.what() << "\n";
            return nullptr;
        }
        const auto map = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.prefab.starts_with("maps/"); });
        const MapPlan* plan = map == objects.end() ? nullptr : MapBuilder::plan(map->prefab);
        if (!plan) return nullptr;
        const auto ground = MapBuilder::texture(map->prefab + "/ground", cache);
        if (!ground) return nullptr;
        auto picture = renderMapPicture(*plan, *ground, objects);
        kept->emplace(std::string(path), picture);
        return picture;
    });
}
