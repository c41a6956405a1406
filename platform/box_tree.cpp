#include "platform/box_tree.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr int kLeafItems = 2;

Box3 around(const Box3& a, const Box3& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

} // namespace

void BoxTree::build(const std::vector<Box3>& boxes)
{
    m_nodes.clear();
    m_boxes = boxes;
    m_items.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) m_items[i] = int(i);
    if (boxes.empty()) return;
    m_nodes.reserve(2 * boxes.size());
    m_nodes.emplace_back();
    buildNode(boxes, 0, 0, int(boxes.size()), 0);
}

// Fills a node made already: its box, then a split at the median of the items' centres along
// the longest side of their spread.
void BoxTree::buildNode(const std::vector<Box3>& boxes, int self, int begin, int end, int depth)
{
    Box3 box = boxes[std::size_t(m_items[std::size_t(begin)])];
    Vec3 low = (box.min + box.max) * 0.5f, high = low;
    for (int k = begin + 1; k < end; ++k) {
        const Box3& b = boxes[std::size_t(m_items[std::size_t(k)])];
        box = around(box, b);
        low = glm::min(low, (b.min + b.max) * 0.5f);
        high = glm::max(high, (b.min + b.max) * 0.5f);
    }
    m_nodes[std::size_t(self)].box = box;
    // The stack of a query holds at most one node a level, and a median split halves the items.
    if (end - begin <= kLeafItems || depth >= 60) {
        m_nodes[std::size_t(self)].first = begin;
        m_nodes[std::size_t(self)].count = end - begin;
        return;
    }
    const Vec3 spread = high - low;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const int middle = begin + (end - begin) / 2;
    std::nth_element(m_items.begin() + begin, m_items.begin() + middle, m_items.begin() + end, [&](int a, int b) {
        const Box3& x = boxes[std::size_t(a)];
        const Box3& y = boxes[std::size_t(b)];
        return x.min[axis] + x.max[axis] < y.min[axis] + y.max[axis] || (x.min[axis] + x.max[axis] == y.min[axis] + y.max[axis] && a < b);
    });
    const int left = int(m_nodes.size());
    m_nodes[std::size_t(self)].first = left;
    m_nodes[std::size_t(self)].axis = axis;
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    buildNode(boxes, left, begin, middle, depth + 1);
    buildNode(boxes, left + 1, middle, end, depth + 1);
}

} // namespace engine
