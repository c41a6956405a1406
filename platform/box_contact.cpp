#include "platform/box_contact.hpp"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace engine {
namespace physics_detail {

namespace {

// Whether the box (at the origin, unturned) and the triangle, seen along `axis`, stand apart by
// more than `reach` (measured along the axis made a unit long). An axis with no length (an edge
// along a box axis) parts nothing.
bool apart(const btVector3& axis, const btVector3& half, const btVector3* p, btScalar reach)
{
    const btScalar length2 = axis.length2();
    if (!(length2 > btScalar(1e-12))) return false;
    const btScalar spread = half.x() * btFabs(axis.x()) + half.y() * btFabs(axis.y()) + half.z() * btFabs(axis.z());
    const btScalar a = axis.dot(p[0]), b = axis.dot(p[1]), c = axis.dot(p[2]);
    const btScalar gap = std::max(std::min({a, b, c}) - spread, -spread - std::max({a, b, c}));
    return gap > 0 && gap * gap > reach * reach * length2;
}

// Far more than the rounding of the convex test's distance at the map's sizes.
constexpr btScalar kSlack = 0.01f;

// Hands the library's own triangle callback only the triangles a box can reach.
struct InReach : btTriangleCallback {
    explicit InReach(btConvexTriangleCallback& next) : next(next) {}

    void processTriangle(btVector3* triangle, int part, int index) override
    {
        // The library's callback drops a triangle whose box misses the asked box first of all.
        if (!TestTriangleAgainstAabb2(triangle, next.getAabbMin(), next.getAabbMax())) return;
        if (boxClearOfTriangle(centre, turn, half, triangle, reach)) return;
        next.processTriangle(triangle, part, index);
    }

    btConvexTriangleCallback& next;
    btVector3 centre, half;
    btMatrix3x3 turn;
    btScalar reach = 0;
};

// The library's convex-against-mesh algorithm step for step (the same manifold, made and dropped
// at the same moments, the same calls around the triangle pass), with the filter above between
// the mesh and the library's triangle callback.
ATTRIBUTE_ALIGNED16(class) BoxOnMesh : public btActivatingCollisionAlgorithm {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    BoxOnMesh(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* mesh)
        : btActivatingCollisionAlgorithm(ci, box, mesh), m_triangles(ci.m_dispatcher1, box, mesh, false), m_inReach(m_triangles)
    {
    }

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* mesh, const btDispatcherInfo& info,
                          btManifoldResult* out) override
    {
        const auto* concave = static_cast<const btConcaveShape*>(mesh->getCollisionShape());
        const btScalar margin = concave->getMargin();
        out->setPersistentManifold(m_triangles.m_manifoldPtr);
        m_triangles.setTimeStepAndCounters(margin, info, box, mesh, out);
        m_triangles.m_manifoldPtr->setBodies(box->getCollisionObject(), mesh->getCollisionObject());
        const btTransform inMesh = mesh->getWorldTransform().inverse() * box->getWorldTransform();
        m_inReach.centre = inMesh.getOrigin();
        m_inReach.turn = inMesh.getBasis();
        m_inReach.half = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
        m_inReach.reach = m_triangles.m_manifoldPtr->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold + margin + kSlack;
        concave->processAllTriangles(&m_inReach, m_triangles.getAabbMin(), m_triangles.getAabbMax());
        out->refreshContactPoints();
        m_triangles.clearWrapperData();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override
    {
        return 1; // only ever a part of a body, whose pair answers this
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_triangles.m_manifoldPtr) manifolds.push_back(m_triangles.m_manifoldPtr);
    }

private:
    btConvexTriangleCallback m_triangles;
    InReach m_inReach;
};

} // namespace

bool boxClearOfTriangle(const btVector3& centre, const btMatrix3x3& turn, const btVector3& half, const btVector3* v, btScalar reach)
{
    // The triangle in the box's own axes, where the box's faces are plain bounds.
    const btVector3 p[3] = {(v[0] - centre) * turn, (v[1] - centre) * turn, (v[2] - centre) * turn};
    for (int i = 0; i < 3; ++i) {
        const btScalar bound = half[i] + reach;
        if (std::min({p[0][i], p[1][i], p[2][i]}) > bound || std::max({p[0][i], p[1][i], p[2][i]}) < -bound) return true;
    }
    const btVector3 edges[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    if (apart(edges[0].cross(edges[1]), half, p, reach)) return true;
    for (const btVector3& e : edges) {
        // Each box axis crossed with the edge.
        if (apart(btVector3(0, -e.z(), e.y()), half, p, reach)) return true;
        if (apart(btVector3(e.z(), 0, -e.x()), half, p, reach)) return true;
        if (apart(btVector3(-e.y(), e.x(), 0), half, p, reach)) return true;
    }
    return false;
}

btCollisionAlgorithm* newBoxOnMesh(btDispatcher& dispatcher, const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* mesh)
{
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &dispatcher;
    // Off the library's pool, whose slots are sized for its own algorithms; the dispatcher frees either.
    void* mem = btAlignedAlloc(sizeof(BoxOnMesh), 16);
    return new (mem) BoxOnMesh(ci, box, mesh);
}

} // namespace physics_detail
} // namespace engine
