#include "platform/box_tree.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A split costs one more box test on the way down; a box in a leaf costs one test.
constexpr float kStepCost = 1.f;
constexpr int kLeafItems = 4;

Box3 around(const Box3& a, const Box3& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

// Half the surface of a box: how likely a ray in any direction is to pass through it.
float area(const Box3& b)
{
    const Vec3 d = glm::max(b.max - b.min, Vec3(0.f));
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

} // namespace

void BoxTree::build(const std::vector<Box3>& boxes)
{
    m_nodes.clear();
    m_itemCells.clear();
    m_boxes = boxes;
    m_items.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) m_items[i] = int(i);
    if (boxes.empty()) return;
    m_nodes.reserve(2 * boxes.size());
    m_nodes.emplace_back();
    buildNode(boxes, 0, 0, int(boxes.size()), 0);
    buildCells();
}

// Cells about half as wide as the middle-sized item, at most 64 to a side.
void BoxTree::buildCells()
{
    const Box3& all = m_nodes[0].box;
    std::vector<float> sizes;
    for (const Box3& b : m_boxes) sizes.push_back(std::max(b.max.x - b.min.x, b.max.z - b.min.z));
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    const float wide = std::max(all.max.x - all.min.x, all.max.z - all.min.z);
    m_cell = std::max({sizes[sizes.size() / 2] * 0.5f, wide / 64.f, 1e-3f});
    if (!std::isfinite(m_cell) || !std::isfinite(wide)) { // no grid: every segment goes down the tree
        m_cell = -1.f;
        m_cellsX = m_cellsZ = 1;
        m_cellStart.assign(2, 0);
        m_cellItems.clear();
        return;
    }
    m_x0 = all.min.x;
    m_z0 = all.min.z;
    m_cellsX = std::max(1, int(std::ceil((all.max.x - all.min.x) / m_cell)));
    m_cellsZ = std::max(1, int(std::ceil((all.max.z - all.min.z) / m_cell)));
    const auto cellOf = [&](float at, float origin, int cells) {
        return int(std::clamp(std::floor((at - origin) / m_cell), 0.f, float(cells - 1)));
    };
    std::vector<std::vector<int>> cells(std::size_t(m_cellsX) * std::size_t(m_cellsZ));
    // A hair wider than the box: the walk across the cells may stray from the line by rounding.
    const float pad = m_cell * 1e-3f;
    m_itemCells.clear();
    for (std::size_t item = 0; item < m_boxes.size(); ++item) {
        const Box3& b = m_boxes[item];
        const Cells listed{cellOf(b.min.x - pad, m_x0, m_cellsX), cellOf(b.max.x + pad, m_x0, m_cellsX),
                           cellOf(b.min.z - pad, m_z0, m_cellsZ), cellOf(b.max.z + pad, m_z0, m_cellsZ)};
        m_itemCells.push_back(listed);
        for (int j = listed.j0; j <= listed.j1; ++j)
            for (int i = listed.i0; i <= listed.i1; ++i)
                cells[std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i)].push_back(int(item));
    }
    m_cellStart.assign(1, 0);
    m_cellItems.clear();
    for (const auto& c : cells) {
        m_cellItems.insert(m_cellItems.end(), c.begin(), c.end());
        m_cellStart.push_back(int(m_cellItems.size()));
    }
}

void BoxTree::itemsIn(const Cells& block, std::vector<int>& items) const
{
    items.clear();
    for (int j = block.j0; j <= block.j1; ++j)
        for (int i = block.i0; i <= block.i1; ++i) {
            const std::size_t cell = std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i);
            items.insert(items.end(), m_cellItems.begin() + m_cellStart[cell], m_cellItems.begin() + m_cellStart[cell + 1]);
        }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

void BoxTree::itemsNear(const Cells& block, const Box3& near, std::vector<int>& items) const
{
    items.clear();
    for (int j = block.j0; j <= block.j1; ++j)
        for (int i = block.i0; i <= block.i1; ++i) {
            const std::size_t cell = std::size_t(j) * std::size_t(m_cellsX) + std::size_t(i);
            for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const int item = m_cellItems[std::size_t(k)];
                const Box3& b = m_boxes[std::size_t(item)];
                if (b.min.x > near.max.x || b.max.x < near.min.x || b.min.z > near.max.z || b.max.z < near.min.z ||
                    b.min.y > near.max.y || b.max.y < near.min.y)
                    continue;
                // A box over several cells is listed in each: the few left are kept once.
                if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
            }
        }
}

// Fills a node made already: its box, then the split that makes a ray's way through it cheapest
// (the surface of each side times the boxes in it, over every place along each axis with the
// items in order of their centres). The map's long walls and its small pieces thus part early,
// where a split at the median kept a wall's length in every box above it.
void BoxTree::buildNode(const std::vector<Box3>& boxes, int self, int begin, int end, int depth)
{
    const int count = end - begin;
    Box3 box = boxes[std::size_t(m_items[std::size_t(begin)])];
    for (int k = begin + 1; k < end; ++k) box = around(box, boxes[std::size_t(m_items[std::size_t(k)])]);
    m_nodes[std::size_t(self)].box = box;

    const auto makeLeaf = [&] {
        m_nodes[std::size_t(self)].first = begin;
        m_nodes[std::size_t(self)].count = count;
    };
    // The stack of a query holds at most one node a level and one more.
    if (count == 1 || depth >= 60) return makeLeaf();

    const auto centre = [&](int item, int axis) {
        const Box3& b = boxes[std::size_t(item)];
        return b.min[axis] + b.max[axis];
    };
    std::vector<int> order(m_items.begin() + begin, m_items.begin() + end), best;
    std::vector<float> rightArea(std::size_t(count), 0.f);
    float bestCost = INFINITY;
    int bestSplit = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return centre(a, axis) < centre(b, axis) || (centre(a, axis) == centre(b, axis) && a < b);
        });
        // rightArea[k]: the surface around items k.. of this order.
        Box3 right = boxes[std::size_t(order.back())];
        for (int k = count - 1; k >= 1; --k) {
            right = around(right, boxes[std::size_t(order[std::size_t(k)])]);
            rightArea[std::size_t(k)] = area(right);
        }
        Box3 left = boxes[std::size_t(order.front())];
        for (int k = 1; k < count; ++k) {
            if (k > 1) left = around(left, boxes[std::size_t(order[std::size_t(k - 1)])]);
            const float cost = area(left) * float(k) + rightArea[std::size_t(k)] * float(count - k);
            if (cost < bestCost) {
                bestCost = cost;
                bestSplit = k;
                best = order;
            }
        }
    }
    const float whole = area(box);
    // A few boxes whose split would not pay stay together (tested one by one in the leaf).
    if (count <= kLeafItems && !(kStepCost * whole + bestCost < whole * float(count))) return makeLeaf();
    if (best.empty()) return makeLeaf(); // not a number in the boxes
    std::copy(best.begin(), best.end(), m_items.begin() + begin);
    const int left = int(m_nodes.size());
    m_nodes[std::size_t(self)].first = left;
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    buildNode(boxes, left, begin, begin + bestSplit, depth + 1);
    buildNode(boxes, left + 1, begin + bestSplit, end, depth + 1);
}

} // namespace engine
