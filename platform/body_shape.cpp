/*
 * Moves parts of a Bullet compound shape and gives its box in world space. moveChild() keeps a box
 * per part in m_low and m_high, so a batch of moves measures only the moved parts and rebuilds the
 * overall box once, on the call with last set. getAabb() reads that overall box, so a batch must
 * end with such a call.
 */
#include "platform/body_shape.hpp"

namespace engine {
namespace physics_detail {

void BodyShape::moveChild(int index, const btTransform& at, bool last)
{
    const int n = m_children.size();
    if (m_keptRevision != m_updateRevision || m_low.size() != n) { // parts came or went since the boxes were kept
        m_low.resize(n);
        m_high.resize(n);
        for (int j = 0; j < n; ++j) m_children[j].m_childShape->getAabb(m_children[j].m_transform, m_low[j], m_high[j]);
        m_keptRevision = m_updateRevision;
    }
    btCompoundShapeChild& child = m_children[index];
    child.m_transform = at;
    child.m_childShape->getAabb(at, m_low[index], m_high[index]);
    if (m_dynamicAabbTree) {
        // The tree's leaf has to follow the part's new box, or lookups through the tree would
        // search the old place.
        ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(m_low[index], m_high[index]);
        m_dynamicAabbTree->update(child.m_node, bounds);
    }
    if (!last) return;
    // Part by part in their order, with the same comparisons as the library's own recalculation.
    m_localAabbMin = btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
    m_localAabbMax = btVector3(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < 3; ++i) {
            if (m_localAabbMin[i] > m_low[j][i]) m_localAabbMin[i] = m_low[j][i];
            if (m_localAabbMax[i] < m_high[j][i]) m_localAabbMax[i] = m_high[j][i];
        }
}

void BodyShape::getAabb(const btTransform& at, btVector3& aabbMin, btVector3& aabbMax) const
{
    btVector3 halfExtents = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
    btVector3 centre = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
    if (!m_children.size()) { // no parts: a point, not a box turned inside out
        halfExtents.setValue(0, 0, 0);
        centre.setValue(0, 0, 0);
    }
    // Added after the empty case, so a shape without parts still gets a box the size of its
    // margin.
    halfExtents += btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
    // Absolute matrix entries give the box around the turned box: half sizes 2, 1, 1 turned 90
    // degrees about z become 1, 2, 1.
    const btMatrix3x3 turn = at.getBasis().absolute();
    const btVector3 placed = at(centre);
    const btVector3 extent = halfExtents.dot3(turn[0], turn[1], turn[2]);
    aabbMin = placed - extent;
    aabbMax = placed + extent;
}

} // namespace physics_detail
} // namespace engine
