#include "platform/ground_grid.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Whether a triangle joins these three corners, in either winding (the mesh turns each triangle
// to face the way its vertex normals point).
bool sameCorners(const std::uint32_t* t, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t got[3] = {t[0], t[1], t[2]}, want[3] = {a, b, c};
    std::sort(got, got + 3);
    std::sort(want, want + 3);
    return std::equal(got, got + 3, want);
}

} // namespace

std::optional<GroundGrid> GroundGrid::of(const std::vector<Vec3>& v, const std::vector<std::uint32_t>& idx)
{
    if (v.size() < 4) return std::nullopt;
    GroundGrid g;
    while (std::size_t(g.m_cellsX + 1) < v.size() && v[std::size_t(g.m_cellsX + 1)].z == v[0].z) ++g.m_cellsX;
    if (g.m_cellsX < 1 || v.size() % std::size_t(g.m_cellsX + 1) != 0) return std::nullopt;
    g.m_cellsZ = int(v.size() / std::size_t(g.m_cellsX + 1)) - 1;
    if (g.m_cellsZ < 1 || idx.size() != std::size_t(g.m_cellsX) * std::size_t(g.m_cellsZ) * 6) return std::nullopt;
    g.m_x0 = v[0].x;
    g.m_z0 = v[0].z;
    g.m_stepX = (v[std::size_t(g.m_cellsX)].x - v[0].x) / float(g.m_cellsX);
    g.m_stepZ = (v.back().z - v[0].z) / float(g.m_cellsZ);
    if (!(g.m_stepX > 0 && g.m_stepZ > 0)) return std::nullopt;
    // Corners may stray from the ideal lattice by rounding only: a ray near a cell's border still
    // meets the triangle, since a triangle's edges are tested with a small tolerance.
    const float tolerance = 1e-4f * std::min(g.m_stepX, g.m_stepZ);
    const std::uint32_t stride = std::uint32_t(g.m_cellsX + 1);
    for (int j = 0; j <= g.m_cellsZ; ++j)
        for (int i = 0; i <= g.m_cellsX; ++i) {
            const Vec3& p = v[std::size_t(j) * stride + std::size_t(i)];
            if (!std::isfinite(p.y) || std::abs(p.x - (g.m_x0 + float(i) * g.m_stepX)) > tolerance ||
                std::abs(p.z - (g.m_z0 + float(j) * g.m_stepZ)) > tolerance)
                return std::nullopt;
        }
    std::size_t k = 0;
    for (std::uint32_t j = 0; j < std::uint32_t(g.m_cellsZ); ++j)
        for (std::uint32_t i = 0; i < std::uint32_t(g.m_cellsX); ++i, k += 6) {
            const std::uint32_t a = j * stride + i, b = a + 1, c = a + stride + 1, e = a + stride;
            if (!sameCorners(&idx[k], a, b, c) || !sameCorners(&idx[k + 3], a, c, e)) return std::nullopt;
            const float ys[4] = {v[a].y, v[b].y, v[c].y, v[e].y};
            g.m_low.push_back(*std::min_element(ys, ys + 4));
            g.m_high.push_back(*std::max_element(ys, ys + 4));
        }
    g.m_highAround.resize(g.m_high.size());
    for (int j = 0; j < g.m_cellsZ; ++j)
        for (int i = 0; i < g.m_cellsX; ++i) {
            float top = -INFINITY;
            for (int b = std::max(j - 1, 0); b <= std::min(j + 1, g.m_cellsZ - 1); ++b)
                for (int a = std::max(i - 1, 0); a <= std::min(i + 1, g.m_cellsX - 1); ++a)
                    top = std::max(top, g.m_high[std::size_t(b) * std::size_t(g.m_cellsX) + std::size_t(a)]);
            g.m_highAround[std::size_t(j) * std::size_t(g.m_cellsX) + std::size_t(i)] = top;
        }
    g.m_points = v;
    g.m_indices = idx;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) g.m_planes.push_back(planeOf(v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]));
    // Within a cell the ground climbs no faster than its steeper triangle; a point a quarter cell
    // (r) off a cell's edge, in the cell beside it, lies within r (r * sqrt 2 past a corner) of a
    // point on that edge, which is no higher than the cell's highest corner.
    std::vector<float> steepest(g.m_high.size(), 0.f);
    for (std::size_t cell = 0; cell < steepest.size(); ++cell)
        for (std::size_t t = cell * 2; t < cell * 2 + 2; ++t) {
            const Vec3& n = g.m_planes[t].normal;
            const float climb = n.y != 0.f ? std::sqrt(n.x * n.x + n.z * n.z) / std::abs(n.y) : INFINITY;
            steepest[cell] = std::max(steepest[cell], std::isnan(climb) ? INFINITY : climb);
        }
    const float reach = 0.25f * std::min(g.m_stepX, g.m_stepZ) * 1.415f;
    g.m_highNear.resize(g.m_high.size());
    for (int j = 0; j < g.m_cellsZ; ++j)
        for (int i = 0; i < g.m_cellsX; ++i) {
            float climb = 0.f;
            for (int b = std::max(j - 1, 0); b <= std::min(j + 1, g.m_cellsZ - 1); ++b)
                for (int a = std::max(i - 1, 0); a <= std::min(i + 1, g.m_cellsX - 1); ++a)
                    climb = std::max(climb, steepest[std::size_t(b) * std::size_t(g.m_cellsX) + std::size_t(a)]);
            const std::size_t cell = std::size_t(j) * std::size_t(g.m_cellsX) + std::size_t(i);
            g.m_highNear[cell] = std::min(g.m_highAround[cell], g.m_high[cell] + reach * climb * 1.01f);
        }
    return g;
}

bool GroundGrid::hitTriangle(int t, Vec3 from, Vec3 to, GridHit& best) const
{
    const std::size_t k = std::size_t(t) * 3;
    return segmentMeetsTriangle(m_points[m_indices[k]], m_points[m_indices[k + 1]], m_points[m_indices[k + 2]],
                                m_planes[std::size_t(t)], from, to, t, best);
}

bool GroundGrid::oneCell(Vec3 from, Vec3 to, GridHit& best, bool& found) const
{
    const Vec3 d = to - from;
    const float highX = m_x0 + m_stepX * float(m_cellsX), highZ = m_z0 + m_stepZ * float(m_cellsZ);
    // The walk's clip leaves the whole segment (from 0 to 1) when it starts over the grid and
    // its end stays on it: for d > 0, (high - start) / d >= 1 exactly when high - start >= d,
    // as a correctly rounded quotient of a smaller number by d never rounds up to 1.
    const auto whole = [](float start, float delta, float low, float high) {
        if (!(start >= low && start <= high)) return false;
        if (delta > 0.f) return high - start >= delta;
        if (delta < 0.f) return low - start <= delta;
        return true;
    };
    if (!whole(from.x, d.x, m_x0, highX) || !whole(from.z, d.z, m_z0, highZ)) return false;
    const Vec3 start = from + d * 0.f;
    const int i = int(std::clamp((start.x - m_x0) / m_stepX, 0.f, float(m_cellsX - 1)));
    const int j = int(std::clamp((start.z - m_z0) / m_stepZ, 0.f, float(m_cellsZ - 1)));
    // The first cell edge the walk would cross lies at or past the end: the same test on the
    // numerator, with no division.
    const auto stays = [](float edgeFromStart, float delta) {
        if (delta > 0.f) return edgeFromStart >= delta;
        if (delta < 0.f) return edgeFromStart <= delta;
        return true;
    };
    if (!stays(m_x0 + float(i + (d.x > 0.f)) * m_stepX - from.x, d.x) ||
        !stays(m_z0 + float(j + (d.z > 0.f)) * m_stepZ - from.z, d.z))
        return false;
    const float y0 = from.y + d.y * 0.f, y1 = from.y + d.y * 1.f;
    const std::size_t cell = std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i);
    if (std::min(y0, y1) <= m_high[cell] + 1e-4f && std::max(y0, y1) >= m_low[cell] - 1e-4f) {
        const int first = int(cell) * 2;
        found |= hitTriangle(first, from, to, best);
        found |= hitTriangle(first + 1, from, to, best);
    }
    return true;
}

bool GroundGrid::walkWhole(Vec3 from, Vec3 to, GridHit& best) const
{
    return walk(from, to, best, [](const GridHit&) { return false; }, [](std::size_t, float, float, float) {});
}

bool GroundGrid::meetsBy(Vec3 from, Vec3 to, float upTo, float& at) const
{
    GridHit best;
    best.fraction = 1.f;
    if (!walk(from, to, best, [upTo](const GridHit& hit) { return hit.fraction <= upTo; },
              [](std::size_t, float, float, float) {}) ||
        !(best.fraction <= upTo))
        return false;
    at = best.fraction;
    return true;
}

bool GroundGrid::meetsBy(Vec3 from, Vec3 to, float upTo, float& at, float& clearance) const
{
    GridHit best;
    best.fraction = 1.f;
    float least = INFINITY, reached = 0.f;
    const bool found = walk(from, to, best, [upTo](const GridHit& hit) { return hit.fraction <= upTo; },
                            [&](std::size_t cell, float y0, float y1, float leave) {
                                least = std::min(least, std::min(y0, y1) - m_highNear[cell]);
                                reached = leave;
                            });
    // A bound only for a segment walked whole: over the grid from end to end (so the walk starts
    // at its start) and walked to its end, with nothing met on the way.
    const float highX = m_x0 + m_stepX * float(m_cellsX), highZ = m_z0 + m_stepZ * float(m_cellsZ);
    const auto over = [&](Vec3 p) { return p.x > m_x0 && p.x < highX && p.z > m_z0 && p.z < highZ; };
    clearance = !found && reached >= 1.f && over(from) && over(to) && std::isfinite(least) ? least : -1.f;
    if (!found || !(best.fraction <= upTo)) return false;
    at = best.fraction;
    return true;
}

template <class Enough, class Passed>
bool GroundGrid::walk(Vec3 from, Vec3 to, GridHit& best, Enough&& enough, Passed&& passed) const
{
    const Vec3 d = to - from;
    // The part of the segment over the grid's rectangle.
    float enter = 0.f, leave = 1.f;
    const auto clip = [&](float start, float delta, float low, float high) {
        if (std::abs(delta) < 1e-12f) return start >= low && start <= high;
        float a = (low - start) / delta, b = (high - start) / delta;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        return enter <= leave;
    };
    if (!clip(from.x, d.x, m_x0, m_x0 + m_stepX * float(m_cellsX)) ||
        !clip(from.z, d.z, m_z0, m_z0 + m_stepZ * float(m_cellsZ)))
        return false;

    // Cell by cell along the segment (the cells' edges crossed in order).
    const Vec3 start = from + d * enter;
    // Clamped first, the cell is the whole part: the cell of the floor clamped after, with no call.
    int i = int(std::clamp((start.x - m_x0) / m_stepX, 0.f, float(m_cellsX - 1)));
    int j = int(std::clamp((start.z - m_z0) / m_stepZ, 0.f, float(m_cellsZ - 1)));
    const int stepI = d.x > 0 ? 1 : -1, stepJ = d.z > 0 ? 1 : -1;
    const float inf = INFINITY;
    const float deltaI = d.x != 0.f ? m_stepX / std::abs(d.x) : inf;
    const float deltaJ = d.z != 0.f ? m_stepZ / std::abs(d.z) : inf;
    float nextI = d.x != 0.f ? (m_x0 + float(i + (stepI > 0)) * m_stepX - from.x) / d.x : inf;
    float nextJ = d.z != 0.f ? (m_z0 + float(j + (stepJ > 0)) * m_stepZ - from.z) / d.z : inf;
    bool found = false;
    float t = enter;
    for (;;) {
        const float cellLeave = std::min({nextI, nextJ, leave});
        const float y0 = from.y + d.y * t, y1 = from.y + d.y * cellLeave;
        const std::size_t cell = std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i);
        passed(cell, y0, y1, cellLeave);
        // Cells the segment passes wholly above or below cannot be met.
        if (std::min(y0, y1) <= m_high[cell] + 1e-4f && std::max(y0, y1) >= m_low[cell] - 1e-4f) {
            const int first = int(cell) * 2;
            found |= hitTriangle(first, from, to, best);
            found |= hitTriangle(first + 1, from, to, best);
            if (found && enough(best)) return true;
            // A hit in this cell lies before anything in the cells beyond it.
            if (found && best.fraction <= cellLeave + 1e-6f) break;
        }
        if (cellLeave >= leave) break;
        t = cellLeave;
        if (nextI < nextJ) {
            i += stepI;
            nextI += deltaI;
        } else {
            j += stepJ;
            nextJ += deltaJ;
        }
        if (i < 0 || i >= m_cellsX || j < 0 || j >= m_cellsZ) break;
    }
    return found;
}

} // namespace engine
