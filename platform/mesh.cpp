/*
 * Builds indexed triangle meshes on the CPU from a few sizes and tessellation counts. Round shapes
 * describe a profile and let revolve() sweep it, flat-sided ones add quads, and terrain samples a
 * height function on a grid. The builders push vertices through addVertex() first and then connect
 * them with addTriangle(), which reads the stored positions and normals to choose the winding, so
 * that order matters. Finished meshes can be joined with merge(), and fromShape() picks a builder
 * by name.
 */
#include "mesh.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = glm::pi<float>();

// One point of a profile revolved around the y axis: distance from the axis, height, and the
// profile's normal in the (radial, up) plane.
struct ProfilePoint {
    float radius, y, normalRadial, normalUp;
};

// NaN and infinity become 0 and negatives lose their sign, so -2 gives 2. A size of 0 yields a
// flat or collapsed mesh whose indices are still in range.
float safeSize(float v) { return std::isfinite(v) ? std::fabs(v) : 0.0f; }

// Pushes one entry to each attribute array, which keeps their lengths equal as valid() demands,
// and returns the index of the new vertex.
uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv)
{
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds a triangle so that its winding agrees with its vertex normals (the front-face rule of Mesh).
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c)
{
    // The vertices and their normals must already be in the mesh, because the winding is worked
    // out from them.
    const Vec3 faceNormal = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const Vec3 vertexNormal = m.normals[a] + m.normals[b] + m.normals[c];
    // With a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0). If the normals
    // point up the dot product is -3, so b and c swap and the face turns upward. Callers can
    // therefore list corners in either order.
    if (glm::dot(faceNormal, vertexNormal) < 0.0f)
        std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad: p0 top left, p1 top right, p2 bottom right, p3 bottom left as seen from the front.
void addQuad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n)
{
    // Each quad gets four vertices of its own, so neighbouring faces share no normals and edges
    // stay sharp.
    const uint32_t a = addVertex(m, p0, n, {0, 0});
    const uint32_t b = addVertex(m, p1, n, {1, 0});
    const uint32_t c = addVertex(m, p2, n, {1, 1});
    const uint32_t d = addVertex(m, p3, n, {0, 1});
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// A flat disc facing up or down at height y, as the cap of a revolved shape.
void addDisk(Mesh& m, float y, float radius, int segments, bool facingUp)
{
    const Vec3 n{0, facingUp ? 1.0f : -1.0f, 0};
    const uint32_t centre = addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    // The rim has segments + 1 vertices; the last repeats the first position so the fan closes
    // without wrapping an index.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * i / segments;
        const float s = std::sin(a), c = std::cos(a);
        // The texture is laid flat over the disc: angle 0 (+z) maps to (0.5, 0) and a quarter turn
        // (+x) to (1, 0.5).
        addVertex(m, {radius * s, y, radius * c}, n, {0.5f + 0.5f * s, 0.5f - 0.5f * c});
    }
    for (int i = 0; i < segments; ++i)
        addTriangle(m, centre, first + i, first + i + 1);
}

// Sweeps a profile (listed top to bottom) around the y axis. A positive yaw turns +z toward +x,
// so the angle runs from +z through +x like every other yaw in the game.
void revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments)
{
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        const ProfilePoint& p = profile[r];
        // The first and last columns lie at the same place but need separate vertices, since u is
        // 0 on one and 1 on the other.
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * i / segments;
            const float s = std::sin(a), c = std::cos(a);
            Vec3 n{p.normalRadial * s, p.normalUp, p.normalRadial * c};
            // Profiles may give normals of any length, as cone() does, because they are scaled to
            // unit length here. A zero normal falls back to straight up instead of dividing by
            // zero.
            const float len = glm::length(n);
            n = len > 0.0f ? n / len : Vec3{0, 1, 0};
            addVertex(m, {p.radius * s, p.y, p.radius * c}, n,
                      {static_cast<float>(i) / segments, rows > 1 ? static_cast<float>(r) / (rows - 1) : 0.0f});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int i = 0; i < segments; ++i) {
            // Rows are stride vertices apart. With 24 segments the stride is 25, so r = 1, i = 2
            // gives a = first + 27, b = first + 28, d = first + 52 and c = first + 53.
            const uint32_t a = first + r * stride + i, b = a + 1;
            const uint32_t d = a + stride, c = d + 1;
            // Skip the sliver triangles that collapse onto a pole or a tip.
            if (profile[r].radius > 0.0f)
                addTriangle(m, a, b, c);
            // At a top pole a and b coincide and this triangle alone remains; at a bottom pole c
            // and d coincide and only the other one does. A sphere of 24 segments and 16 rings
            // thus has 24 * (2 * 16 - 2) = 720 triangles.
            if (profile[r + 1].radius > 0.0f)
                addTriangle(m, a, c, d);
        }
    }
}

// Half a sphere's worth of profile, from polar angle `from` to `to` (0 is straight up).
void appendArc(std::vector<ProfilePoint>& out, float radius, float yOffset, float from, float to, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        const float phi = from + (to - from) * i / steps;
        const float sr = std::sin(phi), cu = std::cos(phi);
        // In floats sin(pi) is not exactly 0, so tiny radii are snapped to 0 for revolve() to
        // recognise the pole. The sine and cosine themselves serve as the unit normal.
        out.push_back({radius * std::fabs(sr) < 1e-6f ? 0.0f : radius * sr, yOffset + radius * cu, sr, cu});
    }
}

} // namespace

bool Mesh::valid() const
{
    // An empty mesh passes: all sizes are 0 and there is no index to check.
    if (normals.size() != positions.size() || uvs.size() != positions.size() || indices.size() % 3 != 0)
        return false;
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

Bounds Mesh::bounds() const
{
    if (positions.empty())
        return {};
    // Starting from the first point rather than from zero keeps the origin out of the box of a
    // mesh that lies away from it. Vertices that no triangle uses still count.
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::merge(const Mesh& other, const glm::mat4& transform)
{
    // An invalid mesh is skipped whole, before anything is appended, so this mesh and its version
    // stay as they were.
    if (!other.valid())
        return;
    // Must be read before the loop appends. If 24 vertices are already here, index 5 of the other
    // mesh becomes 29.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // turns (1,1,0) into (0.5,1,0) before it is normalised.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    // A negative determinant, as from scale (-1,1,1), means the transform flips the winding;
    // swapping two indices per triangle below flips it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        Vec3 n = normalMatrix * other.normals[i];
        const float len = glm::length(n);
        // A transform that flattens the mesh has no inverse and gives infinite or NaN normals; the
        // untransformed normal is kept then.
        normals.push_back(len > 0.0f && std::isfinite(len) ? n / len : other.normals[i]);
        uvs.push_back(other.uvs[i]);
    }
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        const uint32_t a = base + other.indices[t];
        const uint32_t b = base + other.indices[t + 1];
        const uint32_t c = base + other.indices[t + 2];
        if (mirrored)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
    markChanged();
}

Mesh Mesh::box(Vec3 size)
{
    Mesh m;
    const Vec3 h{safeSize(size.x) * 0.5f, safeSize(size.y) * 0.5f, safeSize(size.z) * 0.5f};
    // Each face: outward normal and the direction that reads as "right" when looking at it.
    const Vec3 faces[6][2] = {
        {{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}},
        {{0, 0, -1}, {1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}},   {{0, -1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        // For the +x face, n = (1,0,0) and right = (0,0,1) give down = (0,-1,0), so the texture
        // stands upright on the side faces.
        const Vec3 n = f[0], right = f[1], down = glm::cross(n, right);
        // The products are per component. Size (2,4,6) gives h = (1,2,3), and on the +x face c =
        // (1,0,0), u = (0,0,3), v = (0,-2,0), so the top left corner is (1,2,-3).
        const Vec3 c = n * h, u = right * h, v = down * h;
        addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
    return m;
}

Mesh Mesh::sphere(float radius, int segments, int rings)
{
    Mesh m;
    std::vector<ProfilePoint> profile;
    // One arc from pole to pole. At least 2 steps are needed, or there would be no row between the
    // poles and nothing to draw.
    appendArc(profile, safeSize(radius), 0.0f, 0.0f, kPi, std::max(rings, 2));
    revolve(m, profile, std::max(segments, 3));
    return m;
}

Mesh Mesh::cylinder(float radius, float height, int segments)
{
    Mesh m;
    const float r = safeSize(radius), hh = safeSize(height) * 0.5f;
    // Raised once up front so the side and the caps use the same count and their rims line up.
    segments = std::max(segments, 3);
    revolve(m, {{r, hh, 1, 0}, {r, -hh, 1, 0}}, segments);
    addDisk(m, hh, r, segments, true);
    addDisk(m, -hh, r, segments, false);
    return m;
}

Mesh Mesh::cone(float radius, float height, int segments)
{
    Mesh m;
    // With radius 3 and height 4 the profile normal is (4,3), or (0.8,0.6) once revolve()
    // normalises it. The tip is a whole row of vertices at one point, each with the normal of its
    // own column.
    const float r = safeSize(radius), h = safeSize(height), hh = h * 0.5f;
    segments = std::max(segments, 3);
    // The side normal leans up by the slope: perpendicular to the line from base rim to tip.
    revolve(m, {{0, hh, h, r}, {r, -hh, h, r}}, segments);
    addDisk(m, -hh, r, segments, false);
    return m;
}

Mesh Mesh::capsule(float radius, float height, int segments, int rings)
{
    Mesh m;
    const float r = safeSize(radius);
    // Half the length of the straight wall: height 5 and radius 1 give 1.5. A height below the
    // diameter gives 0, which leaves a plain sphere.
    const float half = std::max(safeSize(height) * 0.5f - r, 0.0f);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    appendArc(profile, r, half, 0.0f, kPi * 0.5f, rings);
    // Both arcs include the equator, one row at +half and one at -half, and the band revolve()
    // puts between them is the straight wall.
    appendArc(profile, r, -half, kPi * 0.5f, kPi, rings);
    revolve(m, profile, std::max(segments, 3));
    return m;
}

Mesh Mesh::plane(float width, float depth, int divisionsX, int divisionsZ)
{
    const float w = safeSize(width), d = safeSize(depth);
    Mesh m = heightfield(w, d, divisionsX, divisionsZ, [](float, float) { return 0.0f; });
    // heightfield() starts at the corner (0,0), so the points move back by half the size to centre
    // the floor. Normals and uvs do not depend on position here.
    for (Vec3& p : m.positions) {
        p.x -= w * 0.5f;
        p.z -= d * 0.5f;
    }
    return m;
}

Mesh Mesh::wedge(Vec3 size)
{
    Mesh m;
    const float x = safeSize(size.x) * 0.5f, y = safeSize(size.y) * 0.5f, z = safeSize(size.z) * 0.5f;
    // Bottom, back wall, and the sloped top.
    addQuad(m, {-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}, {0, -1, 0});
    addQuad(m, {x, y, z}, {-x, y, z}, {-x, -y, z}, {x, -y, z}, {0, 0, 1});
    // Perpendicular to the ramp's slope. Height 3 and depth 4 give (0,4,-3), normalised to
    // (0,0.8,-0.6); a wedge with neither height nor depth uses straight up.
    const Vec3 slope = glm::length(Vec3{0, 2 * z, -2 * y}) > 0.0f ? glm::normalize(Vec3{0, 2 * z, -2 * y}) : Vec3{0, 1, 0};
    addQuad(m, {-x, y, z}, {x, y, z}, {x, -y, -z}, {-x, -y, -z}, slope);
    // The two triangular sides.
    for (const float side : {-x, x}) {
        const Vec3 n{side < 0 ? -1.0f : 1.0f, 0, 0};
        const uint32_t a = addVertex(m, {side, -y, -z}, n, {0, 1});
        const uint32_t b = addVertex(m, {side, -y, z}, n, {1, 1});
        const uint32_t c = addVertex(m, {side, y, z}, n, {1, 0});
        // The same corner order serves both sides, since addTriangle() turns each one to match its
        // normal.
        addTriangle(m, a, b, c);
    }
    return m;
}

Mesh Mesh::ring(float majorRadius, float minorRadius, int segments, int sides)
{
    Mesh m;
    // The tube may not be thicker than the ring radius, otherwise the inner profile points would
    // cross the axis and get a negative radius.
    const float R = safeSize(majorRadius), r = std::min(safeSize(minorRadius), R);
    sides = std::max(sides, 3);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * kPi * i / sides;
        // Goes round the tube from its outermost point over the top, and the last point repeats
        // the first to close it.
        profile.push_back({R + r * std::cos(a), r * std::sin(a), std::cos(a), std::sin(a)});
    }
    revolve(m, profile, std::max(segments, 3));
    return m;
}

Mesh Mesh::heightfield(float width, float depth, int cellsX, int cellsZ,
                       const std::function<float(float, float)>& height)
{
    Mesh m;
    const float w = safeSize(width), d = safeSize(depth);
    // At most 4097 * 4097 vertices, about 16.8 million, which fits 32-bit indices.
    cellsX = std::clamp(cellsX, 1, 4096);
    cellsZ = std::clamp(cellsZ, 1, 4096);
    // A missing function or a non-finite height counts as 0, so no NaN reaches positions or
    // normals.
    auto h = [&](float x, float z) {
        const float v = height ? height(x, z) : 0.0f;
        return std::isfinite(v) ? v : 0.0f;
    };
    // Slopes are sampled half a cell to either side; the floor of 1e-4 avoids dividing by zero
    // when a side is 0.
    const float ex = std::max(w / cellsX * 0.5f, 1e-4f), ez = std::max(d / cellsZ * 0.5f, 1e-4f);
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            const float x = w * i / cellsX, z = d * j / cellsZ;
            // On the border this samples up to half a cell outside the terrain, so the height
            // function must accept such points. A slope of 0.5 along x gives dx = 0.5 and a normal
            // along (-0.5,1,0).
            const float dx = (h(x + ex, z) - h(x - ex, z)) / (2 * ex);
            const float dz = (h(x, z + ez) - h(x, z - ez)) / (2 * ez);
            addVertex(m, {x, h(x, z), z}, glm::normalize(Vec3{-dx, 1, -dz}),
                      {static_cast<float>(i) / cellsX, 1.0f - static_cast<float>(j) / cellsZ});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(cellsX + 1);
    for (int j = 0; j < cellsZ; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            // The mesh was empty at the start, so grid indices need no base offset.
            const uint32_t a = j * stride + i, b = a + 1, c = a + stride + 1, e = a + stride;
            addTriangle(m, a, b, c);
            addTriangle(m, a, c, e);
        }
    }
    return m;
}

bool Mesh::fromShape(std::string_view shape, Vec3 size, Mesh& out)
{
    const Vec3 sz{safeSize(size.x), safeSize(size.y), safeSize(size.z)};
    // Large floors get more cells so fog and light vary across them.
    const auto cells = [](float extent) { return std::clamp(static_cast<int>(std::ceil(extent / 10.0f)), 1, 64); };
    if (shape == "box") out = box(sz);
    else if (shape == "wedge") out = wedge(sz);
    else if (shape == "sphere") out = sphere(sz.x * 0.5f);
    else if (shape == "cylinder") out = cylinder(sz.x * 0.5f, sz.y);
    else if (shape == "cone") out = cone(sz.x * 0.5f, sz.y);
    else if (shape == "capsule") out = capsule(sz.x * 0.5f, sz.y);
    else if (shape == "plane") out = plane(sz.x, sz.z, cells(sz.x), cells(sz.z));
    else if (shape == "ring") out = ring((sz.x - sz.y) * 0.5f, sz.y * 0.5f);
    else return false;
    // A known name replaces all of out, including its version; an unknown one returned earlier and
    // left it untouched.
    return true;
}

} // namespace engine
