#pragma once
// A standing triangle mesh laid out as a regular grid of heights, as a map's ground is made
// (Mesh::heightfield: rows of vertices along x, each square cell split corner to corner). The
// physics world keeps one beside the ground's own triangle tree: a ray then finds the ground by
// walking the few cells under it, skipping every cell it passes above or below, instead of
// descending the tree of all the ground's triangles. Rays meet the same triangles either way.
// Contacts ask it too: the triangles under a body's box come from the cells under that box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ray_triangle.hpp"

namespace engine {

// The triangle's index is in the mesh's own order.
using GridHit = TriangleHit;

class GroundGrid {
public:
    // The grid of a mesh laid out so, or nothing for any other mesh.
    static std::optional<GroundGrid> of(const std::vector<Vec3>& points, const std::vector<std::uint32_t>& indices);

    // The first triangle the segment meets, from either side, in the grid's own axes. Inline:
    // each spring ray asks it, and the answer then goes straight to the caller.
    std::optional<GridHit> raycast(Vec3 from, Vec3 to) const
    {
        GridHit best;
        best.fraction = 1.f;
        bool found = false;
        if (!oneCell(from, to, best, found)) found = walkWhole(from, to, best);
        if (!found) return std::nullopt;
        return best;
    }
    // Whether raycast would find a hit at a fraction of at most `upTo`, for a look that only asks
    // whether something is in the way: the same cells in the same order and the same triangle
    // tests, but the walk ends at the first hit that near (its fraction in `at`).
    bool meetsBy(Vec3 from, Vec3 to, float upTo, float& at) const;
    // The same, with a bound for the looks that follow: when nothing at all is met and the segment
    // lies over the grid from end to end, `clearance` becomes the least height of the segment
    // above the ground's highest point within a quarter cell of each cell it passes; else -1.
    bool meetsBy(Vec3 from, Vec3 to, float upTo, float& at, float& clearance) const;
    // Whether every segment whose ends each lie within `moved` of the ends of a segment with that
    // clearance misses the ground (moved measured in the grid's axes): its every point lies within
    // `moved` of the known one's, so within a quarter cell of the same cell, and lower by at most
    // `moved`, which still leaves it above the ground there.
    bool staysClear(float clearance, float moved) const
    {
        return moved <= 0.2f * std::min(m_stepX, m_stepZ) && moved + kClearMargin < clearance;
    }

    // Calls visit(triangle) for the triangles of every cell under the box (grid axes) whose
    // heights reach into it: a superset of the triangles that touch the box, none of those missed.
    template <class Visit> void trianglesUnder(Vec3 low, Vec3 high, Visit&& visit) const
    {
        // A cell's corners stray from the lattice by rounding only; a hair more on each side.
        const auto first = [](float at, float origin, float step, int cells) {
            return int(std::clamp(std::floor((at - origin) / step - 1e-3f), 0.f, float(cells)));
        };
        const auto last = [](float at, float origin, float step, int cells) {
            return int(std::clamp(std::floor((at - origin) / step + 1e-3f), -1.f, float(cells - 1)));
        };
        const int i0 = first(low.x, m_x0, m_stepX, m_cellsX), i1 = last(high.x, m_x0, m_stepX, m_cellsX);
        const int j0 = first(low.z, m_z0, m_stepZ, m_cellsZ), j1 = last(high.z, m_z0, m_stepZ, m_cellsZ);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const std::size_t cell = std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i);
                if (m_high[cell] < low.y || m_low[cell] > high.y) continue;
                visit(int(cell) * 2);
                visit(int(cell) * 2 + 1);
            }
    }
    // Whether trianglesUnder(low, high) would visit nothing because every cell under a small box
    // stays below it: a quick answer for a ball riding over the ground, from the highest corner
    // round each cell. False when unsure (a box wider than a cell, or off the grid).
    bool clearBelow(Vec3 low, Vec3 high) const
    {
        const float halfX = 0.5f * (high.x - low.x), halfZ = 0.5f * (high.z - low.z);
        if (!(halfX < 0.9f * m_stepX && halfZ < 0.9f * m_stepZ)) return false;
        const float u = (0.5f * (low.x + high.x) - m_x0) / m_stepX, v = (0.5f * (low.z + high.z) - m_z0) / m_stepZ;
        if (!(u >= 0.f && u < float(m_cellsX) && v >= 0.f && v < float(m_cellsZ))) return false;
        return m_highAround[std::size_t(int(v)) * std::size_t(m_cellsX) + std::size_t(int(u))] < low.y;
    }
    // A triangle's corner k (0..2) in the mesh's own order, in the grid's axes.
    const Vec3& corner(int triangle, int k) const { return m_points[m_indices[std::size_t(triangle) * 3 + std::size_t(k)]]; }

private:
    // The cells under the segment in order, their triangles tried into `best`, to the first cell
    // with a hit or to the segment's end; true when something was met. It stops at once, true,
    // when enough(best) holds after a cell.
    // passed(cell, y0, y1, leave) hears of every cell crossed, with the segment's heights where it
    // enters and leaves it and the fraction where it leaves.
    template <class Enough, class Passed>
    bool walk(Vec3 from, Vec3 to, GridHit& best, Enough&& enough, Passed&& passed) const;
    // What staysClear keeps in hand beyond the distance moved: a triangle's test lets a point a
    // hair past its edges count, and the heights along the segment are rounded.
    static constexpr float kClearMargin = 0.01f;
    // The walk to the segment's end or its first cell with a hit.
    bool walkWhole(Vec3 from, Vec3 to, GridHit& best) const;
    // A segment that starts and ends over one cell, as a spring's short ray under a vehicle
    // mostly does: that cell's triangles tried into `found` and `best`, with the numbers the walk
    // would use, and true. False, with nothing tried, when the walk must go cell by cell.
    bool oneCell(Vec3 from, Vec3 to, GridHit& best, bool& found) const;
    // The ray against one triangle, as the physics library tests one: nothing, or a hit nearer than `best`.
    bool hitTriangle(int triangle, Vec3 from, Vec3 to, GridHit& best) const;

    int m_cellsX = 0, m_cellsZ = 0;
    float m_x0 = 0, m_z0 = 0, m_stepX = 1, m_stepZ = 1;
    std::vector<Vec3> m_points;
    std::vector<std::uint32_t> m_indices;
    std::vector<float> m_low, m_high; // per cell
    std::vector<TrianglePlane> m_planes; // per triangle, for rays
    std::vector<float> m_highAround;  // per cell: the highest of it and the cells round it
    // Per cell: no lower than the ground anywhere within a quarter cell of it (its highest corner,
    // and the steepest climb from its edges into the cells round it), for the looks' clearance.
    std::vector<float> m_highNear;
};

} // namespace engine
