#include "platform/ground_contact.hpp"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/box_contact.hpp"
#include "platform/ground_grid.hpp"
#include "platform/physics_shape_builder.hpp"

namespace engine {
namespace physics_detail {

namespace {

// The centre over the face: on the inner side of all three edges, or of none (as the library
// tells it, so a centre right on an edge goes the same way).
bool overFace(const btVector3& p, const btVector3* v, const btVector3& normal)
{
    const btVector3 e1 = v[1] - v[0], e2 = v[2] - v[1], e3 = v[0] - v[2];
    const btScalar r1 = e1.cross(normal).dot(p - v[0]);
    const btScalar r2 = e2.cross(normal).dot(p - v[1]);
    const btScalar r3 = e3.cross(normal).dot(p - v[2]);
    return (r1 > 0 && r2 > 0 && r3 > 0) || (r1 <= 0 && r2 <= 0 && r3 <= 0);
}

// The squared distance from p to the segment, and its nearest point.
btScalar segmentDistance2(const btVector3& from, const btVector3& to, const btVector3& p, btVector3& nearest)
{
    btVector3 diff = p - from;
    const btVector3 v = to - from;
    btScalar t = v.dot(diff);
    if (t > 0) {
        const btScalar vv = v.dot(v);
        if (t < vv) {
            t /= vv;
            diff -= t * v;
        } else {
            t = 1;
            diff -= v;
        }
    } else {
        t = 0;
    }
    nearest = from + t * v;
    return diff.dot(diff);
}

} // namespace

bool ballMeetsTriangle(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3* v, BallContact& out)
{
    const btScalar reach = radius + threshold;
    btVector3 normal = (v[1] - v[0]).cross(v[2] - v[0]);
    const btScalar l2 = normal.length2();
    if (l2 < SIMD_EPSILON * SIMD_EPSILON) return false;
    normal /= btSqrt(l2);
    btScalar above = (centre - v[0]).dot(normal);
    if (above < 0) { // the triangle faces the other way
        above *= -1;
        normal *= -1;
    }
    if (!(above < reach)) return false;
    btVector3 point;
    bool found = false;
    if (overFace(centre, v, normal)) {
        found = true;
        point = centre - normal * above;
    } else {
        btScalar best = reach * reach;
        for (int i = 0; i < 3; ++i) {
            btVector3 nearest;
            const btScalar d2 = segmentDistance2(v[i], v[(i + 1) % 3], centre, nearest);
            if (d2 < best) {
                best = d2;
                found = true;
                point = nearest;
            }
        }
    }
    if (!found) return false;
    const btVector3 toCentre = centre - point;
    const btScalar d2 = toCentre.length2();
    if (!(d2 < reach * reach)) return false;
    out.point = point;
    if (d2 > SIMD_EPSILON) {
        out.normal = toCentre;
        out.normal.normalize();
        out.depth = -(radius - btSqrt(d2));
    } else {
        out.normal = normal;
        out.depth = -radius;
    }
    return true;
}

namespace {

// One ball against a standing mesh that is not the ground grid (a rock, a slab, a ramp). Bullet's
// convex-against-mesh pass makes a triangle shape and a ball-triangle algorithm for each triangle
// under the ball; here each triangle the mesh hands over is met in place, in the mesh's own order
// and with the same numbers, into the one manifold Bullet would keep for the pair.
class BallOnMesh : public btActivatingCollisionAlgorithm, public btTriangleCallback {
public:
    BallOnMesh(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* ball,
               const btCollisionObjectWrapper* mesh, bool swapped)
        : btActivatingCollisionAlgorithm(ci, ball, mesh), m_swapped(swapped)
    {
        m_manifold = m_dispatcher->getNewManifold(ball->getCollisionObject(), mesh->getCollisionObject());
    }
    ~BallOnMesh() override
    {
        m_dispatcher->clearManifold(m_manifold);
        m_dispatcher->releaseManifold(m_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                          btManifoldResult* out) override
    {
        const btCollisionObjectWrapper* ball = m_swapped ? w1 : w0;
        const btCollisionObjectWrapper* mesh = m_swapped ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(ball->getCollisionShape());
        meet(ball->getWorldTransform().getOrigin(), sphere->getRadius(), ball->getCollisionObject(), *mesh, *out);
    }

    // The pass for a ball of `radius` at `centre` (world axes), part of `ballObject`: all a ball's
    // contacts need of it, so a body's pass over its parts can hand a ball over without making
    // the ball's whole place in the world first.
    void meet(const btVector3& centre, btScalar radius, const btCollisionObject* ballObject, const btCollisionObjectWrapper& mesh,
              btManifoldResult& out)
    {
        const auto* shape = static_cast<const btConcaveShape*>(mesh.getCollisionShape());
        m_out = &out;
        m_mesh = mesh.getCollisionObject();
        m_meshAt = &mesh.getWorldTransform();
        out.setPersistentManifold(m_manifold);
        // The ball's box in the mesh's axes, grown by the mesh's margin, picks the triangles.
        const btVector3 extent(radius, radius, radius);
        const btVector3 inMesh = m_meshAt->inverse()(centre);
        m_low = inMesh - extent;
        m_high = inMesh + extent;
        const btScalar grow = shape->getMargin() + out.m_closestPointDistanceThreshold;
        m_low -= btVector3(grow, grow, grow);
        m_high += btVector3(grow, grow, grow);
        m_manifold->setBodies(ballObject, m_mesh);
        m_centre = (centre - m_meshAt->getOrigin()) * m_meshAt->getBasis();
        m_radius = radius;
        m_threshold = m_manifold->getContactBreakingThreshold() + out.m_closestPointDistanceThreshold;
        shape->processAllTriangles(this, m_low, m_high);
        out.refreshContactPoints();
    }

    void processTriangle(btVector3* corners, int part, int index) override
    {
        if (!TestTriangleAgainstAabb2(corners, m_low, m_high)) return;
        if (m_out->getBody0Internal() == m_mesh) m_out->setShapeIdentifiersA(part, index);
        else m_out->setShapeIdentifiersB(part, index);
        BallContact c;
        if (ballMeetsTriangle(m_centre, m_radius, m_threshold, corners, c))
            m_out->addContactPoint(m_meshAt->getBasis() * c.normal, *m_meshAt * c.point, c.depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override
    {
        return 1; // the world moves nothing fast enough to need it
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_manifold) manifolds.push_back(m_manifold);
    }

private:
    btPersistentManifold* m_manifold = nullptr;
    bool m_swapped;
    // This pass's: the result, the mesh, and the ball in the mesh's axes.
    btManifoldResult* m_out = nullptr;
    const btCollisionObject* m_mesh = nullptr;
    const btTransform* m_meshAt = nullptr;
    btVector3 m_low, m_high, m_centre;
    btScalar m_radius = 0, m_threshold = 0;
};

// A body against a standing mesh, the ground grid above all. Bullet's own pair for a body (a
// compound of parts) against a mesh visits the parts that reach the mesh's box and gives each its
// own algorithm, at a cost of its own for every part in every step. Here the pass over the parts is
// leaner; on the ground grid a ball's contacts are worked out in place from the grid's cells, and
// any other part (or any part against another mesh) keeps its algorithm. Everything a contact depends on is done in Bullet's order (each part's manifold made
// when Bullet would make it, refreshed and dropped when Bullet would), so a body rides exactly as
// it did through Bullet's own pair.
class BodyOnMesh : public btActivatingCollisionAlgorithm {
public:
    BodyOnMesh(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body,
               const btCollisionObjectWrapper* ground, const GroundGrid* grid, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body, ground), m_grid(grid), m_shared(ci.m_manifold), m_swapped(swapped)
    {
        const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
        m_revision = compound->getUpdateRevision();
        m_parts.resize(std::size_t(compound->getNumChildShapes()));
    }
    ~BodyOnMesh() override { dropParts(); }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                          btManifoldResult* out) override
    {
        const btCollisionObjectWrapper* body = m_swapped ? w1 : w0;
        const btCollisionObjectWrapper* ground = m_swapped ? w0 : w1;
        auto* compound = const_cast<btCompoundShape*>(static_cast<const btCompoundShape*>(body->getCollisionShape()));
        if (compound->getUpdateRevision() != m_revision) { // parts came or went
            dropParts();
            m_parts.assign(std::size_t(compound->getNumChildShapes()), Part{});
            m_revision = compound->getUpdateRevision();
        }
        if (m_parts.empty()) return;
        // Points left from the last step are checked before any new one comes.
        for (Part& p : m_parts) {
            if (p.manifold) { // a ball's own list, straight
                if (p.manifold->getNumContacts()) {
                    out->setPersistentManifold(p.manifold);
                    out->refreshContactPoints();
                    out->setPersistentManifold(nullptr);
                }
                continue;
            }
            if (!p.algorithm) continue;
            m_manifolds.resize(0);
            p.algorithm->getAllContactManifolds(m_manifolds);
            for (int m = 0; m < m_manifolds.size(); ++m)
                if (m_manifolds[m]->getNumContacts()) {
                    out->setPersistentManifold(m_manifolds[m]);
                    out->refreshContactPoints();
                    out->setPersistentManifold(nullptr);
                }
        }
        Pass pass{*this, body, ground, info, out, compound};
        const btScalar reach = out->m_closestPointDistanceThreshold;
        const bool level = groundBox(*ground, pass.groundLow, pass.groundHigh);
        pass.groundInverse = m_groundInverse;
        pass.groundPlain = m_groundPlain;
        pass.groundMargin = ground->getCollisionShape()->getMargin();
        // Whether the whole body's box, a hand's breadth wider than its parts' own, stays inside
        // the ground's box.
        bool within = false;
        {
            btVector3 bodyLow, bodyHigh;
            compound->getAabb(body->getWorldTransform(), bodyLow, bodyHigh);
            const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
            bodyLow -= slack;
            bodyHigh += slack;
            within = inside(bodyLow, bodyHigh, pass.groundLow, pass.groundHigh);
        }
        // The parts Bullet's tree of parts would visit: those whose box meets the ground's box in
        // the body's axes. Each keeps a manifold of its own, so their order matters only where
        // manifolds are made: then it is the tree's. A body inside the box of a ground that stands
        // unturned has every part in it.
        btCompoundShapeChild* children = compound->getChildList();
        const bool everyPart = m_grid && level && within;
        bool fresh = false;
        for (std::size_t i = 0; i < m_parts.size() && everyPart; ++i) fresh |= !m_parts[i].live();
        if (everyPart && !fresh) {
            for (std::size_t i = 0; i < m_parts.size(); ++i) pass.part(int(i));
        } else {
            const btVector3 grow(reach, reach, reach);
            btVector3 low, high;
            ground->getCollisionShape()->getAabb(body->getWorldTransform().inverse() * ground->getWorldTransform(), low, high);
            const btDbvtVolume bounds = btDbvtVolume::FromMM(low - grow, high + grow);
            fresh = false;
            for (std::size_t i = 0; i < m_parts.size(); ++i)
                fresh |= !m_parts[i].live() && Intersect(children[i].m_node->volume, bounds);
            if (fresh) {
                compound->getDynamicAabbTree()->collideTVNoStackAlloc(compound->getDynamicAabbTree()->m_root, bounds, m_stack, pass);
            } else {
                for (std::size_t i = 0; i < m_parts.size(); ++i)
                    if (Intersect(children[i].m_node->volume, bounds)) pass.part(int(i));
            }
        }
        // A part whose box left the ground's box lets its contacts go. None can while the whole
        // body stays inside the ground's box.
        if (within) return;
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            if (!m_parts[i].live()) continue;
            btVector3 partLow, partHigh;
            const btCollisionShape* shape = children[i].m_childShape;
            if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
                const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
                const btVector3 centre = ballCentre(body->getWorldTransform(), children[i].m_transform);
                partLow = centre - btVector3(r, r, r);
                partHigh = centre + btVector3(r, r, r);
            } else {
                shape->getAabb(body->getWorldTransform() * children[i].m_transform, partLow, partHigh);
            }
            if (!TestAabbAgainstAabb2(partLow, partHigh, pass.groundLow, pass.groundHigh)) drop(m_parts[i]);
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override
    {
        return 1; // the world moves nothing fast enough to need it
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        for (Part& p : m_parts) p.manifolds(manifolds);
    }

private:
    // Far more than the rounding between a body's box and its parts' boxes worked out apart.
    static constexpr btScalar kBoxSlack = 0.01f;

    static bool inside(const btVector3& low, const btVector3& high, const btVector3& outerLow, const btVector3& outerHigh)
    {
        return low.x() > outerLow.x() && low.y() > outerLow.y() && low.z() > outerLow.z() && high.x() < outerHigh.x() &&
               high.y() < outerHigh.y() && high.z() < outerHigh.z();
    }

    // The ground's box in the world, worked out again only when the ground stands somewhere else;
    // true when the ground stands unturned, so that box is the ground's own box moved.
    bool groundBox(const btCollisionObjectWrapper& ground, btVector3& low, btVector3& high)
    {
        const btTransform& at = ground.getWorldTransform();
        if (!m_groundBoxKnown || std::memcmp(&at, &m_groundAt, sizeof(btTransform)) != 0) {
            ground.getCollisionShape()->getAabb(at, m_groundLow, m_groundHigh);
            m_groundAt = at;
            m_groundBoxKnown = true;
            const btMatrix3x3& b = at.getBasis();
            m_groundLevel = true;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) m_groundLevel &= b[r][c] == (r == c ? 1.f : 0.f);
            m_groundInverse = at.inverse();
            const btVector3& o = at.getOrigin();
            m_groundPlain = m_groundLevel;
            for (int k = 0; k < 3; ++k) m_groundPlain &= o[k] == 0 && !std::signbit(o[k]);
        }
        low = m_groundLow;
        high = m_groundHigh;
        return m_groundLevel;
    }

    // A ball's own manifold, or Bullet's algorithm for any other part; neither until it nears the ground.
    struct Part {
        btPersistentManifold* manifold = nullptr;
        btCollisionAlgorithm* algorithm = nullptr;
        bool live() const { return manifold || algorithm; }
        void manifolds(btManifoldArray& into) const
        {
            if (manifold) into.push_back(manifold);
            else if (algorithm) algorithm->getAllContactManifolds(into);
        }
    };

    // One pass over the parts: what every part shares.
    struct Pass : btDbvt::ICollide {
        Pass(BodyOnMesh& a, const btCollisionObjectWrapper* b, const btCollisionObjectWrapper* g, const btDispatcherInfo& i,
             btManifoldResult* o, const btCompoundShape* c)
            : self(a), body(b), ground(g), info(i), out(o), compound(c)
        {
        }
        void Process(const btDbvtNode* leaf) override { part(leaf->dataAsInt); }
        void part(int index) { self.processPart(*this, index); }

        BodyOnMesh& self;
        const btCollisionObjectWrapper* body;
        const btCollisionObjectWrapper* ground;
        const btDispatcherInfo& info;
        btManifoldResult* out;
        const btCompoundShape* compound;
        btVector3 groundLow, groundHigh;
        btTransform groundInverse;
        bool groundPlain = false;
        btScalar groundMargin = 0;
    };

    void processPart(Pass& pass, int index)
    {
        const btCollisionShape* shape = pass.compound->getChildShape(index);
        const btTransform& local = pass.compound->getChildTransform(index);
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE && pass.ground->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            if (m_grid) return ballPart(pass, index, static_cast<const btSphereShape&>(*shape), local);
            return ballOnPiece(pass, index, static_cast<const btSphereShape&>(*shape), local);
        }
        btManifoldResult& out = *pass.out;
        const btTransform at = pass.body->getWorldTransform() * local;
        btVector3 low, high;
        shape->getAabb(at, low, high);
        const btVector3 partLow = low, partHigh = high;
        const btScalar reach = out.m_closestPointDistanceThreshold;
        low -= btVector3(reach, reach, reach);
        high += btVector3(reach, reach, reach);
        if (!TestAabbAgainstAabb2(low, high, pass.groundLow, pass.groundHigh)) return;
        Part& p = m_parts[std::size_t(index)];
        if (p.algorithm && m_grid && clearOfGrid(pass, p, *shape, at, partLow, partHigh)) return;
        const PartWrap wrap(pass, shape, at, local, index);
        if (!p.algorithm) {
            // A box's algorithm passes over the triangles out of its reach; any other part gets the library's.
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                pass.ground->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
                p.algorithm = newBoxOnMesh(*m_dispatcher, &wrap.wrap, pass.ground);
            else
                p.algorithm = m_dispatcher->findAlgorithm(&wrap.wrap, pass.ground, m_shared, BT_CONTACT_POINT_ALGORITHMS);
        }
        p.algorithm->processCollision(&wrap.wrap, pass.ground, pass.info, &out);
    }

    // A ball against a map piece, handed to its own algorithm (the one the dispatcher makes for a
    // ball and a mesh) with the numbers Bullet's pass would give it: its box from its centre, and
    // the part's numbers in the result. The ball's whole place in the world and a stand-in for the
    // part are not made: a ball's contacts read only its centre, and the result reads only the
    // body behind the stand-in (with no contact-added callback installed, as none is).
    void ballOnPiece(Pass& pass, int index, const btSphereShape& sphere, const btTransform& local)
    {
        btManifoldResult& out = *pass.out;
        const btVector3 centre = ballCentre(pass.body->getWorldTransform(), local);
        const btScalar radius = sphere.getRadius();
        // As the sphere's own box (its margin is its radius), grown by the contact reach.
        btVector3 low = centre - btVector3(radius, radius, radius), high = centre + btVector3(radius, radius, radius);
        const btScalar reach = out.m_closestPointDistanceThreshold;
        low -= btVector3(reach, reach, reach);
        high += btVector3(reach, reach, reach);
        if (!TestAabbAgainstAabb2(low, high, pass.groundLow, pass.groundHigh)) return;
        Part& p = m_parts[std::size_t(index)];
        const btCollisionObject* bodyObject = pass.body->getCollisionObject();
        if (!p.algorithm) {
            btCollisionAlgorithmConstructionInfo ci;
            ci.m_dispatcher1 = m_dispatcher;
            ci.m_manifold = m_shared;
            const btCollisionObjectWrapper wrap(pass.body, &sphere, bodyObject, pass.body->getWorldTransform(), -1, index);
            void* mem = btAlignedAlloc(sizeof(BallOnMesh), 16);
            p.algorithm = new (mem) BallOnMesh(ci, &wrap, pass.ground, false);
        }
        if (out.getBody0Internal() == bodyObject) out.setShapeIdentifiersA(-1, index);
        else out.setShapeIdentifiersB(-1, index);
        static_cast<BallOnMesh*>(p.algorithm)->meet(centre, radius, bodyObject, *pass.ground, out);
    }

    // A part other than a ball (a hull's box) riding clear above the grid: its algorithm, Bullet's
    // convex-against-mesh pass, would find no triangle under the part's box and only look again at
    // the points it had. That is done here, with the same box in the ground's axes, the same
    // manifold and the same calls, without the pass. False when the grid may have triangles there.
    // `partLow`..`partHigh` is the part's box in the world.
    bool clearOfGrid(Pass& pass, Part& p, const btCollisionShape& shape, const btTransform& at, const btVector3& partLow,
                     const btVector3& partHigh)
    {
        if (!shape.isConvex()) return false;
        btVector3 low = partLow, high = partHigh;
        // A box's box over a ground unturned at the origin is its box in the world, bit for bit:
        // moving it into the ground's axes changes at most the sign of a zero in its place and
        // turn, and a box's box reads its turn only as sizes and adds a size to its place.
        if (!pass.groundPlain || shape.getShapeType() != BOX_SHAPE_PROXYTYPE)
            shape.getAabb(pass.ground->getWorldTransform().inverse() * at, low, high);
        const btScalar extra = pass.groundMargin + pass.out->m_closestPointDistanceThreshold;
        low -= btVector3(extra, extra, extra);
        high += btVector3(extra, extra, extra);
        if (!m_grid->clearBelow(Vec3(low.x(), low.y(), low.z()), Vec3(high.x(), high.y(), high.z()))) return false;
        m_manifolds.resize(0);
        p.algorithm->getAllContactManifolds(m_manifolds);
        if (m_manifolds.size() != 1) return false;
        btPersistentManifold* manifold = m_manifolds[0];
        pass.out->setPersistentManifold(manifold);
        manifold->setBodies(pass.body->getCollisionObject(), pass.ground->getCollisionObject());
        pass.out->refreshContactPoints();
        return true;
    }

    // A part standing in for the body in the result while its contacts are made, as Bullet has it.
    struct PartWrap {
        PartWrap(Pass& pass, const btCollisionShape* shape, const btTransform& at, const btTransform& local, int index)
            : out(*pass.out), preTransform(local),
              wrap(pass.body, shape, pass.body->getCollisionObject(), at, withPre(pass, preTransform), -1, index),
              bodyFirst(out.getBody0Internal() == pass.body->getCollisionObject()),
              kept(bodyFirst ? out.getBody0Wrap() : out.getBody1Wrap())
        {
            if (bodyFirst) {
                out.setBody0Wrap(&wrap);
                out.setShapeIdentifiersA(-1, index);
            } else {
                out.setBody1Wrap(&wrap);
                out.setShapeIdentifiersB(-1, index);
            }
        }
        ~PartWrap()
        {
            if (bodyFirst) out.setBody0Wrap(kept);
            else out.setBody1Wrap(kept);
        }
        static const btTransform& withPre(Pass& pass, btTransform& local)
        {
            if (pass.body->m_preTransform) local = local * *pass.body->m_preTransform;
            return local;
        }
        btManifoldResult& out;
        btTransform preTransform;
        const btCollisionObjectWrapper wrap;
        const bool bodyFirst;
        const btCollisionObjectWrapper* kept;
    };

    // Where a ball's centre is: the origin of its world transform, which is all a ball's box and
    // contacts need, without the turn of it (the same numbers as the whole product).
    static btVector3 ballCentre(const btTransform& bodyAt, const btTransform& local) { return bodyAt(local.getOrigin()); }

    // A ball's contacts with the triangles under it, into its own manifold, as Bullet's ball-triangle
    // test under its convex-against-mesh pass makes them.
    void ballPart(Pass& pass, int index, const btSphereShape& sphere, const btTransform& local)
    {
        btManifoldResult& out = *pass.out;
        const btVector3 centre = ballCentre(pass.body->getWorldTransform(), local);
        const btScalar radius = sphere.getRadius();
        const btVector3 extent(radius, radius, radius);
        const btScalar reach = out.m_closestPointDistanceThreshold;
        {
            btVector3 low = centre - extent, high = centre + extent;
            low -= btVector3(reach, reach, reach);
            high += btVector3(reach, reach, reach);
            if (!TestAabbAgainstAabb2(low, high, pass.groundLow, pass.groundHigh)) return;
        }
        Part& p = m_parts[std::size_t(index)];
        const btCollisionObject* groundObject = pass.ground->getCollisionObject();
        if (!p.manifold) p.manifold = m_dispatcher->getNewManifold(pass.body->getCollisionObject(), groundObject);
        btPersistentManifold* manifold = p.manifold;
        const btTransform& groundAt = pass.ground->getWorldTransform();
        out.setPersistentManifold(manifold);
        // The ball's box in the ground's axes, grown by the ground's margin, picks the triangles.
        // Over a ground unturned at the world's origin the ground's axes are the world's: the
        // centre taken into them is the centre itself, bit for bit, unless one of its numbers is
        // zero (which could come back with the other sign).
        const bool plain = pass.groundPlain && centre.x() != 0 && centre.y() != 0 && centre.z() != 0;
        const btVector3 inGround = plain ? centre : pass.groundInverse(centre);
        btVector3 low = inGround - extent, high = inGround + extent;
        const btScalar grow = pass.groundMargin + reach;
        low -= btVector3(grow, grow, grow);
        high += btVector3(grow, grow, grow);
        manifold->setBodies(pass.body->getCollisionObject(), groundObject);
        // Most balls ride clear of the ground: then only the points they had are looked at again.
        if (m_grid->clearBelow(Vec3(low.x(), low.y(), low.z()), Vec3(high.x(), high.y(), high.z()))) {
            out.refreshContactPoints();
            return;
        }
        const btVector3 onGround = plain ? centre : (centre - groundAt.getOrigin()) * groundAt.getBasis();
        const btScalar threshold = manifold->getContactBreakingThreshold() + reach;
        const bool groundFirst = out.getBody0Internal() == groundObject;
        // The part's numbers in the result only for a ball that comes near a triangle; no stand-in
        // for the part, as the result reads only the body behind it (see ballOnPiece).
        bool named = false;
        m_grid->trianglesUnder(Vec3(low.x(), low.y(), low.z()), Vec3(high.x(), high.y(), high.z()), [&](int t) {
            btVector3 corners[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3& c = m_grid->corner(t, k);
                corners[k] = btVector3(c.x, c.y, c.z);
            }
            if (!TestTriangleAgainstAabb2(corners, low, high)) return;
            if (!named) {
                named = true;
                if (groundFirst) out.setShapeIdentifiersB(-1, index);
                else out.setShapeIdentifiersA(-1, index);
            }
            if (groundFirst) out.setShapeIdentifiersA(0, t);
            else out.setShapeIdentifiersB(0, t);
            BallContact c;
            if (ballMeetsTriangle(onGround, radius, threshold, corners, c))
                out.addContactPoint(groundAt.getBasis() * c.normal, groundAt * c.point, c.depth);
        });
        out.refreshContactPoints();
    }

    void drop(Part& p)
    {
        if (p.manifold) {
            m_dispatcher->clearManifold(p.manifold);
            m_dispatcher->releaseManifold(p.manifold);
        }
        if (p.algorithm) {
            p.algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(p.algorithm);
        }
        p = Part{};
    }
    void dropParts()
    {
        for (Part& p : m_parts) drop(p);
    }

    const GroundGrid* m_grid; // null for a mesh that is not a grid
    btPersistentManifold* m_shared;
    bool m_swapped;
    int m_revision = 0;
    std::vector<Part> m_parts; // in the compound's child order
    btAlignedObjectArray<const btDbvtNode*> m_stack;
    btManifoldArray m_manifolds;
    bool m_groundBoxKnown = false;
    bool m_groundLevel = false;
    bool m_groundPlain = false; // unturned and at the world's origin
    btTransform m_groundInverse;
    btTransform m_groundAt;
    btVector3 m_groundLow, m_groundHigh;
};

} // namespace

// Makes the algorithm above for a body against a standing mesh, else what Bullet would have made.
struct GroundContacts::Create : btCollisionAlgorithmCreateFunc {
    Create(btCollisionAlgorithmCreateFunc* fallback, bool groundFirst) : m_fallback(fallback), m_groundFirst(groundFirst) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override
    {
        const btCollisionObjectWrapper* ground = m_groundFirst ? w0 : w1;
        const btCollisionObjectWrapper* body = m_groundFirst ? w1 : w0;
        // Against any other standing mesh the body's parts keep Bullet's algorithms (a ball's is the
        // one below), and only the pass over them is this one's.
        const GroundGrid* grid = PhysicsShapeBuilder::gridOf(*ground->getCollisionShape());
        if (!static_cast<const btCompoundShape*>(body->getCollisionShape())->getDynamicAabbTree())
            return m_fallback->CreateCollisionAlgorithm(ci, w0, w1);
        // Off Bullet's pool, whose slots are sized for its own algorithms; the dispatcher frees either.
        void* mem = btAlignedAlloc(sizeof(BodyOnMesh), 16);
        return new (mem) BodyOnMesh(ci, body, ground, grid, m_groundFirst);
    }

    btCollisionAlgorithmCreateFunc* m_fallback;
    bool m_groundFirst;
};

// Makes the in-place algorithm for a ball against a standing mesh.
struct GroundContacts::CreateBall : btCollisionAlgorithmCreateFunc {
    explicit CreateBall(bool meshFirst) : m_meshFirst(meshFirst) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override
    {
        void* mem = btAlignedAlloc(sizeof(BallOnMesh), 16);
        return new (mem) BallOnMesh(ci, m_meshFirst ? w1 : w0, m_meshFirst ? w0 : w1, m_meshFirst);
    }

    bool m_meshFirst;
};

GroundContacts::GroundContacts(btCollisionConfiguration& config)
    : m_bodyFirst(new Create(config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE), false)),
      m_groundFirst(new Create(config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE), true)),
      m_ballFirst(new CreateBall(false)), m_meshFirst(new CreateBall(true))
{
}

GroundContacts::~GroundContacts()
{
    delete m_bodyFirst;
    delete m_groundFirst;
    delete m_ballFirst;
    delete m_meshFirst;
}

void GroundContacts::install(btCollisionDispatcher& dispatcher)
{
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, m_bodyFirst);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, m_groundFirst);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, m_ballFirst);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, m_meshFirst);
}

} // namespace physics_detail
} // namespace engine
