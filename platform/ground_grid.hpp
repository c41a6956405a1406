#pragma once
// A standing triangle mesh laid out as a regular grid of heights, as a map's ground is made
// (Mesh::heightfield: rows of vertices along x, each square cell split corner to corner). The
// physics world keeps one beside the ground's own triangle tree: a ray then finds the ground by
// walking the few cells under it, skipping every cell it passes above or below, instead of
// descending the tree of all the ground's triangles. Rays meet the same triangles either way.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/types.hpp"

namespace engine {

struct GridHit {
    float fraction = 1; // along the segment, 0 at its start
    Vec3 normal{0, 1, 0}; // not of unit length; it faces the segment's start
    int triangle = -1;    // in the mesh's own order
};

class GroundGrid {
public:
    // The grid of a mesh laid out so, or nothing for any other mesh.
    static std::optional<GroundGrid> of(const std::vector<Vec3>& points, const std::vector<std::uint32_t>& indices);

    // The first triangle the segment meets, from either side, in the grid's own axes.
    std::optional<GridHit> raycast(Vec3 from, Vec3 to) const;

private:
    // The ray against one triangle, as the physics library tests one: nothing, or a hit nearer than `best`.
    bool hitTriangle(int triangle, Vec3 from, Vec3 to, GridHit& best) const;

    int m_cellsX = 0, m_cellsZ = 0;
    float m_x0 = 0, m_z0 = 0, m_stepX = 1, m_stepZ = 1;
    std::vector<Vec3> m_points;
    std::vector<std::uint32_t> m_indices;
    std::vector<float> m_low, m_high; // per cell
};

} // namespace engine
