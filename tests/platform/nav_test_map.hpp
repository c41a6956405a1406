#pragma once
// A small battle map made of triangles for the route tests:
//   ground  x 0..60, z 0..40 at y 0
//   wall    x 29.5..30.5, z 0..30, 3 m tall: the west and east halves meet only through
//           the 10 m gap at z 30..40
//   platform x 40..50, z 5..15, top at y 3, reached by a ramp x 41..49 falling from
//           z 15 (y 3) to z 27 (y 0)
//   island  x 80..92, z 0..12 at y 0, not joined to anything
#include "platform/types.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::test {

struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    void addTriangle(Vec3 a, Vec3 b, Vec3 c) {
        const auto base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    // Corners in order round the edge; the two triangles keep that winding.
    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        addTriangle(a, b, c);
        addTriangle(a, c, d);
    }
    // A flat grid of quads facing up, so the ground is made of many small triangles.
    void addGround(float x0, float z0, float x1, float z1, float y, float step) {
        for (float x = x0; x < x1 - 1e-3f; x += step)
            for (float z = z0; z < z1 - 1e-3f; z += step) {
                const float xe = std::min(x + step, x1), ze = std::min(z + step, z1);
                addQuad({x, y, z}, {x, y, ze}, {xe, y, ze}, {xe, y, z});
            }
    }
    // An axis-aligned box standing on the ground: four sides and a top.
    void addBox(Vec3 lo, Vec3 hi) {
        const Vec3 a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, lo.y, hi.z}, d{lo.x, lo.y, hi.z};
        const Vec3 e{lo.x, hi.y, lo.z}, f{hi.x, hi.y, lo.z}, g{hi.x, hi.y, hi.z}, h{lo.x, hi.y, hi.z};
        addQuad(e, h, g, f);  // top, facing up
        addQuad(a, b, f, e);
        addQuad(b, c, g, f);
        addQuad(c, d, h, g);
        addQuad(d, a, e, h);
    }
};

inline TriangleSoup testMap() {
    TriangleSoup map;
    map.addGround(0, 0, 60, 40, 0, 4);
    map.addBox({29.5f, 0, 0}, {30.5f, 3, 30});
    map.addBox({40, 0, 5}, {50, 3, 15});
    map.addQuad({41, 3, 15}, {41, 0, 27}, {49, 0, 27}, {49, 3, 15});
    map.addGround(80, 0, 92, 12, 0, 4);
    return map;
}

// The points where a route polyline crosses the plane where coordinate `axis` (0 x, 2 z)
// equals `value`.
inline std::vector<Vec3> crossings(const std::vector<Vec3>& line, int axis, float value) {
    std::vector<Vec3> out;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec3 a = line[i - 1], b = line[i];
        if ((a[axis] - value) * (b[axis] - value) > 0 || a[axis] == b[axis]) continue;
        out.push_back(a + (b - a) * ((value - a[axis]) / (b[axis] - a[axis])));
    }
    return out;
}

} // namespace engine::test
