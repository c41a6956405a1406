// Building the arenas.
//  1. mirroring and the ground's height
//  2. meshes: the ground, faceted rocks
//  3. the generated pictures
//  4. the prefab: ground, outskirts, cliffs, cover
#include "assets/map_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <utility>

#include "platform/build_cache.hpp"
#include "platform/enclosure.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/material.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/texture.hpp"

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

// --- 1. mirroring and the ground's height ------------------------------------------------

namespace {

constexpr float kPi = 3.14159265f;

float smoothstep(float a, float b, float v)
{
    const float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

Color mixColor(Color a, Color b, float t)
{
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), 1};
}

// Distance from a point to a pad: to its centre, or to its strip's middle line.
float padDistance(const MapPad& p, float x, float z)
{
    const float dz = p.length > 0 ? std::max(0.0f, std::fabs(z - p.z) - p.length * 0.5f) : z - p.z;
    return std::sqrt((x - p.x) * (x - p.x) + dz * dz);
}

float pitDistance(const MapPit& p, float x, float z)
{
    const float dx = x - p.x, dz = (z - p.z) / p.stretchZ;
    return std::sqrt(dx * dx + dz * dz);
}

constexpr float kPadBlend = 7.0f; // metres over which the relief eases into a pad

} // namespace

std::vector<MapPiece> MapBuilder::allPieces(const MapPlan& map)
{
    std::vector<MapPiece> out = map.pieces;
    for (MapPiece p : map.pieces) {
        p.x = -p.x;
        p.z = -p.z;
        p.yaw += 180;
        out.push_back(p);
    }
    return out;
}

std::vector<MapPit> MapBuilder::allPits(const MapPlan& map)
{
    std::vector<MapPit> out = map.pits;
    for (MapPit p : map.pits) {
        p.x = -p.x;
        p.z = -p.z;
        out.push_back(p);
    }
    return out;
}

std::vector<MapPad> MapBuilder::allPads(const MapPlan& map)
{
    std::vector<MapPad> out = map.pads;
    for (MapPad p : map.pads) {
        if (p.x == 0 && p.z == 0) continue; // its own mirror image
        p.x = -p.x;
        p.z = -p.z;
        out.push_back(p);
    }
    return out;
}

float MapBuilder::groundHeight(const MapPlan& m, float x, float z)
{
    // The rolling relief; the second wave runs across the first so no two hills look alike.
    // Both are point-symmetric, as the whole arena is.
    const float k1 = 2 * kPi / m.reliefWave, k2 = 2 * kPi / m.reliefWave2;
    float h = m.reliefAmp * std::sin(k1 * x) * std::cos(k1 * 0.8f * z + m.phase) +
              m.reliefAmp2 * std::sin(k2 * (0.6f * x + 0.8f * z));
    // The waves calm down toward the cliffs, where the floor climbs (last, below).
    // A rounded square: its corners climb as smoothly as its sides.
    const float edge = std::pow(std::pow(std::fabs(x), 8.0f) + std::pow(std::fabs(z), 8.0f), 0.125f);
    const float nearEdge = smoothstep(kHalfSize - 14, kHalfSize, edge);
    h *= 1 - 0.85f * nearEdge;
    // Shallow old craters, each mirrored through the centre like everything else.
    for (const MapDent& d : m.dents)
        for (float sgn : {1.0f, -1.0f}) {
            const float r = std::sqrt((x - sgn * d.x) * (x - sgn * d.x) + (z - sgn * d.z) * (z - sgn * d.z)) / d.radius;
            if (r < 1.6f) h += d.depth * (0.35f * std::exp(-(r - 1) * (r - 1) * 12) - std::exp(-r * r * 2.5f));
        }
    // Pits and pads of the listed half, then their mirror images (read in place: this runs
    // hundreds of thousands of times while the ground's picture is made).
    for (float sgn : {1.0f, -1.0f})
        for (const MapPit& p : m.pits) {
            const float d = pitDistance(p, sgn * x, sgn * z);
            const float rim = p.rimHeight * std::exp(-(d - p.rimRadius) * (d - p.rimRadius) / 10.0f);
            h = mix(-p.depth, h + rim, smoothstep(p.bottomRadius, p.rimRadius, d));
        }
    for (float sgn : {1.0f, -1.0f})
        for (const MapPad& p : m.pads) {
            if (sgn < 0 && p.x == 0 && p.z == 0) continue; // its own mirror image
            h = mix(p.height, h, smoothstep(p.radius, p.radius + kPadBlend, padDistance(p, sgn * x, sgn * z)));
        }
    // The floor climbs toward the cliffs, pads included, so the arena reads as a basin and no
    // pad meets the climb with a step.
    return h + m.bermHeight * nearEdge;
}

// --- 2. meshes ---------------------------------------------------------------------------

Mesh MapBuilder::groundMesh(const MapPlan& map)
{
    const float size = 2 * kHalfSize;
    Mesh m = Mesh::heightfield(size, size, kGroundCells, kGroundCells,
                               [&](float x, float z) { return groundHeight(map, x - kHalfSize, z - kHalfSize); });
    for (Vec3& p : m.positions) {
        p.x -= kHalfSize;
        p.z -= kHalfSize;
    }
    m.markChanged();
    return m;
}

namespace {

float hash01(int x, int y, unsigned seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// A faceted rock: a coarse sphere with its corners pushed in and out, every face flat-shaded.
Mesh rockMesh(unsigned seed)
{
    // Every rock starts from the same coarse sphere, made once.
    static const Mesh round = Mesh::sphere(0.5f, 9, 6);
    std::vector<Vec3> corners = round.positions;
    for (Vec3& p : corners) {
        // Corners that coincide (the sphere's seam and poles) move together, so the rock stays closed.
        const int qx = int(std::lround(p.x * 1000)), qy = int(std::lround(p.y * 1000)), qz = int(std::lround(p.z * 1000));
        const float n = hash01(qx * 31 + qz, qy, seed);
        p *= 0.78f + 0.4f * n;
        if (p.y < 0) p.y *= 0.6f; // a flatter underside sits on the ground
    }
    Mesh m;
    for (size_t i = 0; i + 2 < round.indices.size(); i += 3) {
        const Vec3 a = corners[round.indices[i]], b = corners[round.indices[i + 1]], c = corners[round.indices[i + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;
        n = glm::normalize(n);
        const auto base = uint32_t(m.positions.size());
        for (const Vec3& p : {a, b, c}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back({p.x + p.z + 0.5f, p.y + 0.5f});
        }
        if (glm::dot(n, a + b + c) >= 0) m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        else {
            m.normals[base] = m.normals[base + 1] = m.normals[base + 2] = -n;
            m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
        }
    }
    return m;
}

// The triangles of a mesh cut in two: those reaching above height y, and those wholly at or below it.
std::pair<Mesh, Mesh> splitBelow(const Mesh& mesh, float y)
{
    std::pair<Mesh, Mesh> parts;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t* tri = &mesh.indices[i];
        const bool below = std::max({mesh.positions[tri[0]].y, mesh.positions[tri[1]].y, mesh.positions[tri[2]].y}) <= y;
        Mesh& part = below ? parts.second : parts.first;
        for (int k = 0; k < 3; ++k) {
            part.indices.push_back(uint32_t(part.positions.size()));
            part.positions.push_back(mesh.positions[tri[k]]);
            part.normals.push_back(mesh.normals[tri[k]]);
            part.uvs.push_back(mesh.uvs[tri[k]]);
        }
    }
    return parts;
}

} // namespace

// --- 3. the generated pictures -----------------------------------------------------------

namespace {

constexpr int kGroundPictureSize = 512;
constexpr int kRockPictureSize = 128;

// Smooth value noise that wraps every `period` lattice cells.
float valueNoise(float x, float y, int period, unsigned seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) {
        return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return mix(mix(at(x0, y0), at(x0 + 1, y0), sx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

// Noise in octaves over a picture of `size` pixels that tiles seamlessly.
float fbm(float u, float v, int baseCells, int octaves, unsigned seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u * cells, v * cells, cells, seed + unsigned(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / norm;
}

// The whole floor in one picture: the palette laid out by large patches, darkened in pits and
// on slopes, lightened on rims and crests, with a fine grain over everything.
std::shared_ptr<engine::Texture> groundPicture(const MapPlan& m)
{
    constexpr int kSize = kGroundPictureSize;
    auto tex = std::make_shared<engine::Texture>(kSize, kSize);
    const float metresPerPixel = 2 * MapBuilder::kHalfSize / kSize;
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const float u = (px + 0.5f) / kSize, v = (py + 0.5f) / kSize;
            const float x = -MapBuilder::kHalfSize + u * 2 * MapBuilder::kHalfSize;
            const float z = MapBuilder::kHalfSize - v * 2 * MapBuilder::kHalfSize; // the top row is the far (+z) edge
            const float h = MapBuilder::groundHeight(m, x, z);
            const float dx = MapBuilder::groundHeight(m, x + metresPerPixel, z) - h;
            const float dz = MapBuilder::groundHeight(m, x, z + metresPerPixel) - h;
            const float slope = std::sqrt(dx * dx + dz * dz) / metresPerPixel;
            const float patches = fbm(u, v, 6, 4, m.seed);
            const float streaks = fbm(u * 0.5f + v * 0.5f, v - u * 0.3f, 10, 3, m.seed + 7);
            const float grain = fbm(u, v, 96, 2, m.seed + 13);
            Color c = m.groundBase;
            c = mixColor(c, m.groundDark, smoothstep(0.5f, 0.72f, patches));
            c = mixColor(c, m.groundLight, smoothstep(0.55f, 0.75f, 1 - patches) * 0.8f);
            c = mixColor(c, m.groundAccent, smoothstep(0.62f, 0.8f, streaks) * 0.7f);
            c = mixColor(c, m.groundDark, std::clamp(slope * 0.9f - 0.15f, 0.0f, 0.8f));
            c = mixColor(c, m.groundDark, smoothstep(0.0f, -5.0f, h) * 0.6f);
            c = mixColor(c, m.groundAccent, smoothstep(0.6f, 2.0f, h) * 0.35f);
            const float g = 0.86f + 0.28f * grain;
            tex->setPixel(px, py, {std::min(1.0f, c.r * g), std::min(1.0f, c.g * g), std::min(1.0f, c.b * g), 1});
        }
    }
    return tex;
}

// A light speckled stone picture that the rocks tint with their own colour.
std::shared_ptr<engine::Texture> rockPicture()
{
    constexpr int kSize = kRockPictureSize;
    auto tex = std::make_shared<engine::Texture>(kSize, kSize);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            const float u = (px + 0.5f) / kSize, v = (py + 0.5f) / kSize;
            // Bands of strata across the stone, broken by blotches and a fine grain.
            const float strata = 0.5f + 0.5f * std::sin((v * 9 + fbm(u, v, 4, 3, 5) * 3) * 2 * kPi);
            const float blotch = fbm(u, v, 8, 3, 7);
            const float grain = fbm(u, v, 32, 2, 9);
            const float g = std::clamp(0.6f + 0.07f * strata + 0.25f * blotch + 0.18f * grain, 0.0f, 1.0f);
            tex->setPixel(px, py, {g, g, g, 1});
        }
    return tex;
}

} // namespace

namespace {

// Pictures kept by another build of this file are not taken: the way they are made may differ.
constexpr const char* kPictureMaker = __DATE__ " " __TIME__;

// Everything the ground picture is made from.
uint64_t groundPictureKey(const MapPlan& m)
{
    engine::Hasher h;
    h.text(kPictureMaker).value(kGroundPictureSize).text(m.name);
    for (const Color& c : {m.groundBase, m.groundDark, m.groundLight, m.groundAccent, m.rocks[0], m.rocks[1], m.rocks[2],
                           m.cliff, m.farHills})
        h.value(c.r).value(c.g).value(c.b).value(c.a);
    for (float f : {m.reliefAmp, m.reliefWave, m.reliefAmp2, m.reliefWave2, m.phase, m.bermHeight}) h.value(f);
    h.value(m.seed).value(MapBuilder::kHalfSize);
    h.value(uint64_t(m.pads.size()));
    for (const MapPad& p : m.pads) h.value(p.x).value(p.z).value(p.radius).value(p.height).value(p.length);
    h.value(uint64_t(m.pits.size()));
    for (const MapPit& p : m.pits)
        h.value(p.x).value(p.z).value(p.bottomRadius).value(p.rimRadius).value(p.depth).value(p.stretchZ).value(p.rimHeight);
    h.value(uint64_t(m.dents.size()));
    for (const MapDent& d : m.dents) h.value(d.x).value(d.z).value(d.radius).value(d.depth);
    h.value(uint64_t(m.pieces.size()));
    for (const MapPiece& p : m.pieces)
        h.value(int(p.kind)).value(p.x).value(p.z).value(p.size.x).value(p.size.y).value(p.size.z).value(p.yaw).value(p.rock);
    return h.digest();
}

} // namespace

namespace {

// A picture of size² pixels kept under kind and key, made by make when it is not kept yet.
template <class Make>
std::shared_ptr<engine::Texture> keptPicture(engine::BuildCache& cache, const char* kind, uint64_t key, int size,
                                             Make make)
{
    if (auto kept = cache.find(kind, key); kept && kept->size() == size_t(size) * size_t(size) * 4)
        return engine::Texture::fromRgba(size, size, *kept, std::cerr);
    std::shared_ptr<engine::Texture> made = make();
    cache.store(kind, key, std::vector<uint8_t>(made->bytes().begin(), made->bytes().end()));
    return made;
}

// The ground mesh's bytes: its four counts and its version, then the arrays as they lie.
engine::BuildCache::Bytes groundMeshBytes(const Mesh& m)
{
    const uint64_t head[5] = {m.positions.size(), m.normals.size(), m.uvs.size(), m.indices.size(), m.version};
    engine::BuildCache::Bytes out;
    const auto put = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    put(head, sizeof head);
    put(m.positions.data(), m.positions.size() * sizeof(Vec3));
    put(m.normals.data(), m.normals.size() * sizeof(Vec3));
    put(m.uvs.data(), m.uvs.size() * sizeof(Vec2));
    put(m.indices.data(), m.indices.size() * sizeof(uint32_t));
    return out;
}

// The ground mesh in kept bytes, or nothing when they are not a ground of the usual size with
// every corner in range.
std::optional<Mesh> groundMeshOf(const engine::BuildCache::Bytes& bytes)
{
    constexpr uint64_t corners = uint64_t(MapBuilder::kGroundCells + 1) * (MapBuilder::kGroundCells + 1);
    constexpr uint64_t indices = uint64_t(MapBuilder::kGroundCells) * MapBuilder::kGroundCells * 6;
    uint64_t head[5];
    if (bytes.size() < sizeof head) return std::nullopt;
    std::memcpy(head, bytes.data(), sizeof head);
    if (head[0] != corners || head[1] != corners || head[2] != corners || head[3] != indices) return std::nullopt;
    if (bytes.size() != sizeof head + corners * (2 * sizeof(Vec3) + sizeof(Vec2)) + indices * sizeof(uint32_t))
        return std::nullopt;
    Mesh m;
    m.positions.resize(corners);
    m.normals.resize(corners);
    m.uvs.resize(corners);
    m.indices.resize(indices);
    const uint8_t* at = bytes.data() + sizeof head;
    const auto take = [&at](void* p, size_t n) {
        std::memcpy(p, at, n);
        at += n;
    };
    take(m.positions.data(), corners * sizeof(Vec3));
    take(m.normals.data(), corners * sizeof(Vec3));
    take(m.uvs.data(), corners * sizeof(Vec2));
    take(m.indices.data(), indices * sizeof(uint32_t));
    for (uint32_t i : m.indices)
        if (i >= corners) return std::nullopt;
    m.version = head[4];
    return m;
}

} // namespace

Mesh MapBuilder::groundMesh(const MapPlan& map, engine::BuildCache& cache)
{
    // The ground is made from the very data its picture is made from.
    const uint64_t key = engine::Hasher().text("groundmesh").value(groundPictureKey(map)).value(kGroundCells).digest();
    if (const auto kept = cache.find("groundmesh", key))
        if (auto m = groundMeshOf(*kept)) return std::move(*m);
    Mesh made = groundMesh(map);
    cache.store("groundmesh", key, groundMeshBytes(made));
    return made;
}

std::shared_ptr<engine::Texture> MapBuilder::texture(std::string_view path, engine::BuildCache& cache)
{
    if (path == "maps/rock")
        return keptPicture(cache, "rock", engine::Hasher().text(kPictureMaker).value(kRockPictureSize).digest(),
                           kRockPictureSize, [] { return rockPicture(); });
    if (!path.starts_with("maps/") || !path.ends_with("/ground")) return texture(path);
    const MapPlan* m = plan(path.substr(0, path.size() - 7));
    if (!m) return nullptr;
    return keptPicture(cache, "ground", groundPictureKey(*m), kGroundPictureSize, [m] { return groundPicture(*m); });
}

std::shared_ptr<engine::Texture> MapBuilder::texture(std::string_view path)
{
    if (path == "maps/rock") return rockPicture();
    if (!path.starts_with("maps/") || !path.ends_with("/ground")) return nullptr;
    const MapPlan* m = plan(path.substr(0, path.size() - 7));
    return m ? groundPicture(*m) : nullptr;
}

// --- 4. the prefab -----------------------------------------------------------------------

namespace {

// The walls round the arena stand from a metre under the floor to 8 m.
constexpr float kWallThickness = 4, kWallHeight = 9, kWallTop = kWallHeight - 1;

class Assembler {
public:
    Assembler(GameObject& root, const MapPlan& map, engine::Resources& res, engine::BuildCache* cache)
        : m_root(root), m_map(map), m_res(res), m_cache(cache)
    {
        m_rockTexture = res.texture("maps/rock");
    }

    GameObject* object(const std::string& name, Vec3 position, float yaw = 0, GameObject* parent = nullptr)
    {
        GameObject* o = m_root.scene().createObject(name, parent ? parent : &m_root);
        o->setLocalPosition(position);
        o->setLocalEulerAngles({0, yaw, 0});
        return o;
    }

    // A visible shape, solid when `solid` (a static collider made of the same triangles).
    void dress(GameObject& o, std::shared_ptr<const Mesh> mesh, Color color, bool solid, Vec2 tiling = {1, 1},
               const std::shared_ptr<engine::Texture>& texture = nullptr)
    {
        auto* r = o.addComponent<engine::MeshRenderer>();
        r->setMesh(mesh);
        r->material().color = color;
        r->material().texture = texture ? texture : m_rockTexture;
        r->material().textureScale = tiling;
        if (solid) o.addComponent<engine::MeshCollider>()->setMesh(std::move(mesh));
    }

    float ground(float x, float z) const { return MapBuilder::groundHeight(m_map, x, z); }

    // Lowest ground under a footprint, so a piece never floats over a dip.
    float lowestUnder(float x, float z, float radius) const
    {
        float low = ground(x, z);
        for (int i = 0; i < 8; ++i) {
            const float a = kPi * 2 * float(i) / 8;
            low = std::min(low, ground(x + radius * std::cos(a), z + radius * std::sin(a)));
        }
        return low;
    }

    void piece(const MapPiece& p, int index)
    {
        const std::string name = "piece" + std::to_string(index);
        const Color color = m_map.rocks[std::clamp(p.rock, 0, 2)];
        const Vec3 s = p.size;
        const float footprint = 0.5f * std::max(s.x, s.z);
        switch (p.kind) {
        case MapPieceKind::Slab: {
            // Sunk half a metre so the edge meets the ground on slopes.
            const float base = lowestUnder(p.x, p.z, footprint) - 0.5f;
            GameObject* o = object(name + "_slab", {p.x, base + (s.y + 0.5f) * 0.5f, p.z}, p.yaw);
            dress(*o, shared(Mesh::box({s.x, s.y + 0.5f, s.z})), color, true, {std::max(s.x, s.z) / 3, s.y / 3});
            break;
        }
        case MapPieceKind::Boulder: {
            GameObject* o = object(name + "_rock", {p.x, lowestUnder(p.x, p.z, footprint * 0.7f) + s.y * 0.3f, p.z}, p.yaw);
            o->setLocalScale(s);
            dress(*o, shared(rockMesh(m_map.seed + unsigned(index))), color, true, {2, 2});
            break;
        }
        case MapPieceKind::Spire: {
            GameObject* o = object(name + "_spire", {p.x, lowestUnder(p.x, p.z, s.x * 0.5f) + s.y * 0.5f - 0.3f, p.z}, p.yaw);
            dress(*o, shared(Mesh::cone(s.x * 0.5f, s.y, 7)), color, true, {2, s.y / 3});
            // A boulder at its foot hides the straight edge where cone meets ground.
            GameObject* foot = object(name + "_foot", {p.x, ground(p.x, p.z) + 0.2f, p.z}, p.yaw + 40);
            foot->setLocalScale({s.x * 1.5f, s.x * 0.7f, s.x * 1.4f});
            dress(*foot, shared(rockMesh(m_map.seed + 50u + unsigned(index))), m_map.rocks[(p.rock + 1) % 3], true);
            break;
        }
        case MapPieceKind::Ramp: {
            // A lone ramp: climb along its own z and jump off the far edge.
            const float base = ground(p.x, p.z);
            GameObject* o = object(name + "_ramp", {p.x, base + s.y * 0.5f - 0.05f, p.z}, p.yaw);
            dress(*o, shared(Mesh::wedge(s)), color, true, {s.x / 3, s.z / 3});
            break;
        }
        case MapPieceKind::Mesa: mesa(p, name, color); break;
        }
    }

    // A flat-topped block with a ramp up each end along its own z; the pad under it is flat.
    void mesa(const MapPiece& p, const std::string& name, Color color)
    {
        const Vec3 s = p.size;
        const float base = ground(p.x, p.z);
        GameObject* o = object(name + "_mesa", {p.x, base, p.z}, p.yaw);
        GameObject* block = object("block", {0, (s.y - 1) * 0.5f, 0}, 0, o);
        dress(*block, shared(Mesh::box({s.x, s.y + 1, s.z})), color, true, {s.x / 3, s.y / 3});
        const float rampLength = s.y / std::tan(17.0f * kPi / 180); // a 17° climb
        for (int side : {-1, 1}) {
            GameObject* ramp = object(side < 0 ? "rampNear" : "rampFar",
                                      {0, s.y * 0.5f, side * (s.z + rampLength) * 0.5f}, side < 0 ? 0 : 180, o);
            dress(*ramp, shared(Mesh::wedge({s.x * 0.7f, s.y, rampLength})), m_map.rocks[(p.rock + 2) % 3], true,
                  {2, rampLength / 3});
        }
    }

    // Cliffs of piled rock on all four sides, with a solid wall behind them that nothing drives through.
    void bounds()
    {
        GameObject* cliffs = object("cliffs", {0, 0, 0});
        const float half = MapBuilder::kHalfSize + kWallThickness * 0.5f - 2;
        const struct {
            Vec3 pos, size;
        } walls[] = {
            {{0, 0, half}, {2 * MapBuilder::kHalfSize + 8, kWallHeight, kWallThickness}},
            {{0, 0, -half}, {2 * MapBuilder::kHalfSize + 8, kWallHeight, kWallThickness}},
            {{half, 0, 0}, {kWallThickness, kWallHeight, 2 * MapBuilder::kHalfSize + 8}},
            {{-half, 0, 0}, {kWallThickness, kWallHeight, 2 * MapBuilder::kHalfSize + 8}},
        };
        // The walls across x run through the corners; those along z are drawn only between them,
        // so no two tops share the corners (a picture repeat is 6 m, so theirs stays in place).
        // Each still collides as a whole.
        int i = 0;
        for (const auto& w : walls) {
            GameObject* o = object("wall" + std::to_string(i), {w.pos.x, w.size.y * 0.5f - 1, w.pos.z}, 0, cliffs);
            const float cut = i++ >= 2 ? 2 * (MapBuilder::kHalfSize + 4 - (half - kWallThickness * 0.5f)) : 0;
            const Vec3 drawn{w.size.x, w.size.y, w.size.z - cut};
            dress(*o, shared(Mesh::box(drawn)), m_map.cliff, false, {std::max(drawn.x, drawn.z) / 6, 2});
            o->addComponent<engine::MeshCollider>()->setMesh(shared(Mesh::box(w.size)));
        }
        // The walls close the arena in: from inside, below their top, nothing beyond them shows
        // under their top edge.
        const float inner = half - kWallThickness * 0.5f;
        cliffs->addComponent<engine::EnclosureWalls>()->setEnclosure({{0, 0}, {inner, inner}, kWallTop});
        // Rocks along the walls break their straight line.
        std::mt19937 rng(m_map.seed);
        std::uniform_real_distribution<float> jitter(0, 1);
        int n = 0;
        for (int side = 0; side < 4; ++side)
            for (float t = -MapBuilder::kHalfSize + 4; t <= MapBuilder::kHalfSize - 4; t += 9) {
                const float inset = MapBuilder::kHalfSize - 1.5f - jitter(rng) * 1.5f;
                const float along = t + jitter(rng) * 3;
                const float x = side == 0 ? along : side == 1 ? -along : side == 2 ? inset : -inset;
                const float z = side == 0 ? inset : side == 1 ? -inset : side == 2 ? -along : along;
                GameObject* o = object("cliffRock" + std::to_string(n), {x, ground(x, z) + 0.5f, z}, jitter(rng) * 360, cliffs);
                o->setLocalScale({7 + 4 * jitter(rng), 6 + 5 * jitter(rng), 6 + 3 * jitter(rng)});
                dress(*o, shared(rockMesh(m_map.seed + 200u + unsigned(n))), m_map.rocks[n % 3], true, {2, 2});
                ++n;
            }
    }

    // Beyond the cliffs: a floor to the horizon and a ring of hills, to look at only.
    void outskirts()
    {
        GameObject* far = object("outskirts", {0, 0, 0});
        // Four strips round the arena (never under it: the arena floor dips below their height).
        constexpr float kReach = 350, kInner = MapBuilder::kHalfSize + 2;
        const float stripWidth = kReach - kInner;
        for (int side = 0; side < 4; ++side) {
            const float mid = kInner + stripWidth * 0.5f;
            const bool alongX = side < 2;
            const float sign = side % 2 ? -1.0f : 1.0f;
            const Vec3 at = alongX ? Vec3{0, m_map.bermHeight - 0.3f, sign * mid} : Vec3{sign * mid, m_map.bermHeight - 0.3f, 0};
            GameObject* floor = object("farFloor" + std::to_string(side), at, 0, far);
            const Vec2 size = alongX ? Vec2{2 * kReach, stripWidth} : Vec2{stripWidth, 2 * kInner};
            dress(*floor, shared(Mesh::plane(size.x, size.y, 6, 6)), m_map.farHills, false, {size.x / 12, size.y / 12});
        }
        std::mt19937 rng(m_map.seed + 1);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 28; ++i) {
            const float a = 2 * kPi * (float(i) + u(rng) * 0.6f) / 28;
            const float r = 85 + 60 * u(rng);
            GameObject* hill = object("farHill" + std::to_string(i), {r * std::sin(a), m_map.bermHeight - 1, r * std::cos(a)},
                                      u(rng) * 360, far);
            hill->setLocalScale({30 + 30 * u(rng), 14 + 22 * u(rng), 26 + 26 * u(rng)});
            const Color color = i % 2 ? m_map.farHills : m_map.cliff;
            // The hill's foot, below the walls' top, is a mesh of its own, which the walls hide
            // whenever the camera is below their top (all but always): only the top is drawn then.
            const float cut = (kWallTop - hill->localPosition().y) / hill->localScale().y;
            auto [top, foot] = splitBelow(rockMesh(m_map.seed + 400u + unsigned(i)), cut);
            dress(*hill, shared(std::move(top)), color, false, {3, 3});
            if (!foot.indices.empty()) dress(*object("foot", {0, 0, 0}, 0, hill), shared(std::move(foot)), color, false, {3, 3});
        }
    }

    void groundAndBases()
    {
        GameObject* g = object("ground", {0, 0, 0});
        auto mesh = shared(m_cache ? MapBuilder::groundMesh(m_map, *m_cache) : MapBuilder::groundMesh(m_map));
        dress(*g, mesh, Color{1, 1, 1, 1}, true, {1, 1}, m_res.texture("maps/" + m_map.name + "/ground"));
        // A plate at each base, striped in its team's colour, so a player sees where home is.
        for (int team : {1, 2}) {
            const float z = team == 1 ? 37 : -37;
            GameObject* plate = object(team == 1 ? "redBase" : "blueBase", {0, ground(0, z) + 0.03f, z}, 0);
            dress(*plate, shared(Mesh::box({24, 0.06f, 7})), Color::from255(58, 56, 60), false, {8, 2});
            // The stripes sit on the plate's top: sunk into it, their ends would share the plate's
            // end faces and flicker through them.
            for (float dz : {-3.0f, 3.0f}) {
                GameObject* stripe = object("stripe", {0, 0.045f, dz}, 0, plate);
                auto* r = stripe->addComponent<engine::MeshRenderer>();
                r->setMesh(shared(Mesh::box({24, 0.03f, 0.5f})));
                r->setMaterial(m_res.material(team == 1 ? "mats/redTeam" : "mats/blueTeam"));
            }
        }
    }

private:
    // Every piece keeps its faces off the others' planes (the model faces test), so the renderer
    // may draw the pieces in any order.
    static std::shared_ptr<const Mesh> shared(Mesh m)
    {
        m.planesApart = true;
        return std::make_shared<const Mesh>(std::move(m));
    }

    GameObject& m_root;
    const MapPlan& m_map;
    engine::Resources& m_res;
    engine::BuildCache* m_cache;
    std::shared_ptr<engine::Texture> m_rockTexture;
};

} // namespace

bool MapBuilder::build(std::string_view path, GameObject* root, engine::BuildCache* cache)
{
    if (!path.starts_with("maps/")) return false;
    const MapPlan* map = plan(path);
    if (!map) return false;
    if (!root) return true;
    Assembler a(*root, *map, engine::resources(), cache);
    a.groundAndBases();
    a.bounds();
    const auto pieces = allPieces(*map);
    for (size_t i = 0; i < pieces.size(); ++i) a.piece(pieces[i], int(i));
    a.outskirts();
    return true;
}

void MapBuilder::registerWith(engine::Resources& resources, engine::BuildCache& cache)
{
    resources.addPrefabBuilder([&cache](std::string_view path, GameObject* root) { return build(path, root, &cache); });
    resources.addTextureProvider([&cache](std::string_view path) { return texture(path, cache); });
}
