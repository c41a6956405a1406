#pragma once
// Boxes for segment queries: the map's standing pieces, which a ray wants to meet without walking
// the whole broadphase (the ground's box and the triggers' big boxes cover most of the arena, so a
// short ray down to the ground went past them all every time). The boxes are listed in a grid of
// cells seen from above, which a segment walks across, and kept in a tree for a map with more
// pieces than a walk can mark. The pieces stand still, so both are built once and built again
// only after a piece comes, goes or moves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/types.hpp"

namespace engine {

struct Box3 {
    Vec3 min{0.f};
    Vec3 max{0.f};
};

// A segment from `from` along `delta`, measured in fractions 0..1 of delta, ready to meet boxes.
struct Segment {
    Vec3 from{0.f};
    Vec3 delta{0.f};
    Vec3 inverse{0.f}; // 1 / delta per axis, infinite where delta is 0
    Segment(Vec3 start, Vec3 along) : from(start), delta(along), inverse(1.f / along.x, 1.f / along.y, 1.f / along.z) {}

    // Whether the segment is inside the box somewhere before `limit`. An axis along which the
    // segment does not move gives the infinities that keep a start outside the slab out.
    bool meets(const Box3& box, float limit) const
    {
        float enter;
        return enters(box, limit, enter);
    }

    // Whether it meets the box, and where the segment enters it (0 when it starts inside).
    bool enters(const Box3& box, float limit, float& enter) const
    {
        enter = 0.f;
        float leave = limit;
        for (int a = 0; a < 3; ++a) {
            float t0 = (box.min[a] - from[a]) * inverse[a], t1 = (box.max[a] - from[a]) * inverse[a];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) enter = t0;
            if (t1 < leave) leave = t1;
            if (enter > leave) return false;
        }
        return true;
    }
};

class BoxTree {
public:
    // Item i of the tree is boxes[i]; an empty list makes an empty tree.
    void build(const std::vector<Box3>& boxes);
    bool empty() const { return m_nodes.empty(); }
    // The items are listed in cells (not so for boxes that reach out of all bounds): every item
    // whose box meets a segment is then listed in a cell under the segment.
    bool hasCells() const { return m_cell > 0.f; }
    // Item i's box, as the walks test it.
    const Box3& box(int item) const { return m_boxes[std::size_t(item)]; }

    // A block of the cells seen from above, first to last along x (i) and z (j).
    struct Cells {
        int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
        bool holds(const Cells& c) const { return c.i0 >= i0 && c.i1 <= i1 && c.j0 >= j0 && c.j1 <= j1; }
    };
    // The cells a short segment over this rectangle (x0 <= x1, z0 <= z1) looks in, and the items
    // listed there, each once, in order: the items of several short segments gathered once.
    Cells cellsUnder(float x0, float z0, float x1, float z1) const
    {
        // Clamped first, the cell is the whole part: the same cell as the floor clamped after,
        // without a call to floor.
        const auto cellOf = [&](float at, float origin, int cells) {
            return int(std::clamp((at - origin) / m_cell, 0.f, float(cells - 1)));
        };
        // One more cell on each side: the ends of a segment may lie a rounding off its line.
        return {cellOf(x0 - m_cell * 0.01f, m_x0, m_cellsX), cellOf(x1 + m_cell * 0.01f, m_x0, m_cellsX),
                cellOf(z0 - m_cell * 0.01f, m_z0, m_cellsZ), cellOf(z1 + m_cell * 0.01f, m_z0, m_cellsZ)};
    }
    void itemsIn(const Cells& cells, std::vector<int>& items) const;
    // The same, less the items whose boxes lie apart from `near`, in no set order: a short segment
    // within `near` (a hair inside it, for rounding) could not meet those, and segmentAmong hands
    // over what it meets nearest first whatever the order of the list.
    void itemsNear(const Cells& cells, const Box3& near, std::vector<int>& items) const;

    // What segment does for a short segment, from the items gathered in `gathered` (by itemsIn):
    // the same items visited in the same order. False, having visited nothing, where segment
    // would go another way (a long or crowded segment) or looks in cells outside `gathered`.
    template <class Visit>
    bool segmentAmong(const std::vector<int>& items, const Cells& gathered, const Segment& seg, float limit,
                      Visit&& visit) const
    {
        if (m_nodes.empty()) return true;
        const Cells own = shortCells(seg, limit);
        if (own.i1 < own.i0 || !gathered.holds(own)) return false;
        Met met[kNearbyItems];
        int count = 0;
        for (const int item : items) {
            // Listed in one of the segment's own cells: the blocks of cells overlap.
            const Cells& listed = m_itemCells[std::size_t(item)];
            if (listed.i1 < own.i0 || listed.i0 > own.i1 || listed.j1 < own.j0 || listed.j0 > own.j1) continue;
            float enter = 0.f;
            if (!seg.enters(m_boxes[std::size_t(item)], limit, enter)) continue;
            if (count == kNearbyItems) return false;
            met[count++] = {item, enter};
        }
        visitNearestFirst(met, count, limit, visit);
        return true;
    }

    // Calls visit(item) for every box the segment meets before `limit` (a fraction of delta);
    // visit returns the limit from then on, so a hit found on the way prunes what lies beyond it.
    template <class Visit> void segment(const Segment& seg, float limit, Visit&& visit) const
    {
        if (m_nodes.empty()) return;
        if (!nearby(seg, limit, visit) && !across(seg, limit, visit)) down(seg, limit, visit);
    }

private:
    // A short segment (a spring's, a hover's look down) takes the boxes listed in the few cells of
    // the grid over the map under it, nearest first: the tree would go down to it through every
    // box around it. False, having done nothing, for a segment over more than a few cells.
    template <class Visit> bool nearby(const Segment& seg, float& limit, Visit& visit) const
    {
        const Cells own = shortCells(seg, limit);
        if (own.i1 < own.i0) return false;
        Met met[kNearbyItems];
        int count = 0;
        for (int j = own.j0; j <= own.j1; ++j)
            for (int i = own.i0; i <= own.i1; ++i) {
                const int cell = j * m_cellsX + i;
                for (int k = m_cellStart[std::size_t(cell)]; k < m_cellStart[std::size_t(cell) + 1]; ++k) {
                    const int item = m_cellItems[std::size_t(k)];
                    bool seen = false;
                    for (int m = 0; m < count && !seen; ++m) seen = met[m].item == item;
                    float enter = 0.f;
                    if (seen || !seg.enters(m_boxes[std::size_t(item)], limit, enter)) continue;
                    if (count == kNearbyItems) return false; // crowded: the tree sorts it out
                    met[count++] = {item, enter};
                }
            }
        visitNearestFirst(met, count, limit, visit);
        return true;
    }

    // The cells a short segment (up to `limit`) looks in; none (i1 < i0) for a segment over more
    // than a cell, or one that is not a number.
    Cells shortCells(const Segment& seg, float limit) const
    {
        const Vec3 end = seg.from + seg.delta * std::max(limit, 0.f);
        const float x0 = std::min(seg.from.x, end.x), x1 = std::max(seg.from.x, end.x);
        const float z0 = std::min(seg.from.z, end.z), z1 = std::max(seg.from.z, end.z);
        if (!(x1 - x0 <= m_cell && z1 - z0 <= m_cell)) return {}; // long, or not a number
        return cellsUnder(x0, z0, x1, z1);
    }

    struct Met {
        int item;
        float enter;
    };
    // The boxes met, nearest first (the lower item first of two met at once), each visited unless
    // a hit found on the way lies before it.
    template <class Visit> [[gnu::always_inline]] static void visitNearestFirst(Met* met, int count, float& limit, Visit& visit)
    {
        std::sort(met, met + count, [](const Met& a, const Met& b) { return a.enter < b.enter || (a.enter == b.enter && a.item < b.item); });
        for (int m = 0; m < count; ++m)
            if (!(met[m].enter > limit)) limit = visit(met[m].item);
    }

    // A longer segment walks the cells it passes over, in order, and tries each box listed there
    // once; the walk ends where the segment does or at a cell beyond the nearest hit so far. Most
    // cells of the map's middle list nothing, where the tree would test the boxes around the
    // middle all the way down. False, having done nothing, with too many items to mark them.
    template <class Visit> bool across(const Segment& seg, float& limit, Visit& visit) const
    {
        if (m_boxes.size() > kMarkedItems || !(m_cell > 0.f)) return false;
        // The part of the segment over the grid's rectangle, a hair wider.
        float in = 0.f, out = limit;
        const float pad = m_cell * 0.01f;
        const auto clip = [&](float start, float d, float low, float high) {
            if (d == 0.f) return start >= low && start <= high;
            float a = (low - start) / d, b = (high - start) / d;
            if (a > b) std::swap(a, b);
            in = std::max(in, a);
            out = std::min(out, b);
            return in <= out;
        };
        if (!clip(seg.from.x, seg.delta.x, m_x0 - pad, m_x0 + m_cell * float(m_cellsX) + pad) ||
            !clip(seg.from.z, seg.delta.z, m_z0 - pad, m_z0 + m_cell * float(m_cellsZ) + pad))
            return true; // passes beside every box
        const Vec3 start = seg.from + seg.delta * in;
        int i = int(std::clamp((start.x - m_x0) / m_cell, 0.f, float(m_cellsX - 1)));
        int j = int(std::clamp((start.z - m_z0) / m_cell, 0.f, float(m_cellsZ - 1)));
        const int stepI = seg.delta.x > 0.f ? 1 : -1, stepJ = seg.delta.z > 0.f ? 1 : -1;
        const float eachI = seg.delta.x != 0.f ? m_cell / std::abs(seg.delta.x) : INFINITY;
        const float eachJ = seg.delta.z != 0.f ? m_cell / std::abs(seg.delta.z) : INFINITY;
        float nextI = seg.delta.x != 0.f ? (m_x0 + float(i + (stepI > 0)) * m_cell - seg.from.x) / seg.delta.x : INFINITY;
        float nextJ = seg.delta.z != 0.f ? (m_z0 + float(j + (stepJ > 0)) * m_cell - seg.from.z) / seg.delta.z : INFINITY;
        std::uint64_t tried[kMarkedItems / 64] = {};
        Met met[kNearbyItems];
        int count = 0;
        const auto visitMet = [&] {
            visitNearestFirst(met, count, limit, visit);
            count = 0;
        };
        for (;;) {
            const int cell = j * m_cellsX + i;
            for (int k = m_cellStart[std::size_t(cell)]; k < m_cellStart[std::size_t(cell) + 1]; ++k) {
                const int item = m_cellItems[std::size_t(k)];
                std::uint64_t& word = tried[item / 64];
                const std::uint64_t bit = std::uint64_t(1) << (item % 64);
                if (word & bit) continue;
                float enter = 0.f;
                if (!seg.enters(m_boxes[std::size_t(item)], limit, enter)) {
                    word |= bit; // the limit only shrinks: no later cell finds it met
                    continue;
                }
                word |= bit;
                met[count++] = {item, enter};
                if (count == kNearbyItems) visitMet();
            }
            if (count > 0) visitMet(); // most cells list nothing the segment meets
            const float leave = std::min(nextI, nextJ);
            if (!(leave <= std::min(out, limit))) break;
            if (nextI < nextJ) {
                i += stepI;
                nextI += eachI;
            } else {
                j += stepJ;
                nextJ += eachJ;
            }
            if (i < 0 || i >= m_cellsX || j < 0 || j >= m_cellsZ) break;
        }
        return true;
    }

    // The tree from its root; a node's two children are tested together and the nearer one
    // searched first.
    template <class Visit> void down(const Segment& seg, float limit, Visit& visit) const
    {
        struct Pending {
            int node;
            float enter;
        };
        Pending stack[64];
        int top = 0;
        float enter = 0.f;
        if (!seg.enters(m_nodes[0].box, limit, enter)) return;
        stack[top++] = {0, enter};
        while (top > 0) {
            const Pending p = stack[--top];
            if (p.enter > limit) continue; // a hit found since it was put aside lies before it
            const Node& n = m_nodes[std::size_t(p.node)];
            if (n.count > 0) {
                for (int k = 0; k < n.count; ++k) {
                    const int item = m_items[std::size_t(n.first + k)];
                    if (n.count == 1 || seg.meets(m_boxes[std::size_t(item)], limit)) limit = visit(item);
                }
                continue;
            }
            float enterLeft = 0.f, enterRight = 0.f;
            const bool left = seg.enters(m_nodes[std::size_t(n.first)].box, limit, enterLeft);
            const bool right = seg.enters(m_nodes[std::size_t(n.first + 1)].box, limit, enterRight);
            // The nearer child last on the stack, so it is searched first.
            if (left && right) {
                const bool leftFirst = enterLeft <= enterRight;
                stack[top++] = leftFirst ? Pending{n.first + 1, enterRight} : Pending{n.first, enterLeft};
                stack[top++] = leftFirst ? Pending{n.first, enterLeft} : Pending{n.first + 1, enterRight};
            } else if (left) {
                stack[top++] = {n.first, enterLeft};
            } else if (right) {
                stack[top++] = {n.first + 1, enterRight};
            }
        }
    }

    static constexpr int kNearbyItems = 16;
    static constexpr std::size_t kMarkedItems = 256;
    void buildCells();

    struct Node {
        Box3 box;
        int first = 0; // a leaf's first item, or an inner node's left child (the right one follows it)
        int count = 0; // items in a leaf; 0 for an inner node
    };
    void buildNode(const std::vector<Box3>& boxes, int self, int begin, int end, int depth);

    std::vector<Node> m_nodes;
    std::vector<int> m_items;
    std::vector<Box3> m_boxes; // by item
    // The grid over the items' boxes seen from above: cell (i, j) lists, from
    // m_cellItems[m_cellStart[j * m_cellsX + i]] on, every item whose box reaches over it; an
    // item is listed in each cell of its block m_itemCells[item].
    float m_x0 = 0.f, m_z0 = 0.f, m_cell = 1.f;
    int m_cellsX = 0, m_cellsZ = 0;
    std::vector<int> m_cellStart, m_cellItems;
    std::vector<Cells> m_itemCells;
};

} // namespace engine
