#pragma once
// A tree of boxes for segment queries: the map's standing pieces, which a ray wants to meet
// without walking the whole broadphase (the ground's box and the triggers' big boxes cover most
// of the arena, so a short ray down to the ground went past them all every time). The pieces
// stand still, so the tree is built once and built again only after a piece comes, goes or moves.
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
    Vec3 inverse{0.f}; // 1 / delta per axis, infinite where delta is 0
    Segment(Vec3 start, Vec3 delta) : from(start), inverse(1.f / delta.x, 1.f / delta.y, 1.f / delta.z) {}

    // Whether the segment is inside the box somewhere before `limit`. An axis along which the
    // segment does not move gives the infinities that keep a start outside the slab out.
    bool meets(const Box3& box, float limit) const
    {
        float enter = 0.f, leave = limit;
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

    // Calls visit(item) for every box the segment meets before `limit` (a fraction of delta);
    // visit returns the limit from then on, so a hit found on the way prunes what lies beyond it.
    template <class Visit> void segment(const Segment& seg, float limit, Visit&& visit) const
    {
        if (m_nodes.empty()) return;
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = m_nodes[std::size_t(stack[--top])];
            if (!seg.meets(n.box, limit)) continue;
            if (n.count > 0) {
                for (int k = 0; k < n.count; ++k) {
                    const int item = m_items[std::size_t(n.first + k)];
                    if (n.count == 1 || seg.meets(m_boxes[std::size_t(item)], limit)) limit = visit(item);
                }
                continue;
            }
            // The nearer child last on the stack, so it is searched first.
            const int left = n.first, right = n.first + 1;
            if (seg.inverse[n.axis] < 0.f) {
                stack[top++] = left;
                stack[top++] = right;
            } else {
                stack[top++] = right;
                stack[top++] = left;
            }
        }
    }

private:
    struct Node {
        Box3 box;
        int first = 0; // a leaf's first item, or an inner node's left child (the right one follows it)
        int count = 0; // items in a leaf; 0 for an inner node
        int axis = 0;  // the axis an inner node was split along
    };
    void buildNode(const std::vector<Box3>& boxes, int self, int begin, int end, int depth);

    std::vector<Node> m_nodes;
    std::vector<int> m_items;
    std::vector<Box3> m_boxes; // by item
};

} // namespace engine
