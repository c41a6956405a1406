// Ray casts of the physics world. A ray meets, in turn: the grounds laid out as grids (cell by
// cell), the map's other standing pieces (through a tree of their boxes, searched only up to the
// nearest hit so far), and the bodies (a box test each, then each solid part: spheres and boxes
// worked out exactly, other shapes by Bullet). Triggers are looked through. The broadphase is not
// walked at all: its boxes of the ground and of the big triggers lie under every ray. Rays asked
// together (a vehicle's springs) share the grounds' axes, the bodies near them and the pieces
// under them, and each gets the answer it would get alone.
#include "platform/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "platform/physics_world_impl.hpp"

namespace engine {

using namespace physics_detail;

namespace {

struct RayCollector : btCollisionWorld::ClosestRayResultCallback {
    int part = -1;
    int child = -1; // the body part under test, for Bullet's own tests of a part
    RayCollector(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

    // The ray against a ground grid, kept as Bullet keeps its own nearest hit, so that the
    // rest of the ray only looks for something nearer.
    void meetGrid(const ColliderRec& c, const btTransform& toLocal) {
        const btTransform& at = c.object->getWorldTransform();
        const auto hit = c.grid->raycast(toGlm(toLocal * m_rayFromWorld), toGlm(toLocal * m_rayToWorld));
        if (!hit || !(hit->fraction < m_closestHitFraction)) return;
        take(c.object.get(), hit->fraction, at.getBasis() * toBt(hit->normal), hit->triangle);
    }
    // The ray against a small mesh's triangles one by one, in the mesh's axes as Bullet tests them.
    void meetSmallMesh(const ColliderRec& c) {
        const btTransform& at = c.object->getWorldTransform();
        const btTransform toLocal = at.inverse();
        const Vec3 from = toGlm(toLocal * m_rayFromWorld), to = toGlm(toLocal * m_rayToWorld);
        TriangleHit best;
        best.fraction = float(m_closestHitFraction);
        bool found = false;
        const std::vector<Vec3>& t = c.rayTriangles;
        if (c.rayPlanes.size() != t.size() / 3) {
            c.rayPlanes.clear();
            for (std::size_t k = 0; k + 2 < t.size(); k += 3) c.rayPlanes.push_back(planeOf(t[k], t[k + 1], t[k + 2]));
        }
        for (std::size_t k = 0; k + 2 < t.size(); k += 3)
            found |= segmentMeetsTriangle(t[k], t[k + 1], t[k + 2], c.rayPlanes[k / 3], from, to, int(k / 3), best);
        if (found) take(c.object.get(), best.fraction, at.getBasis() * toBt(glm::normalize(best.normal)), best.triangle);
    }
    void take(const btCollisionObject* o, btScalar fraction, const btVector3& normalWorld, int index) {
        m_closestHitFraction = fraction;
        m_collisionObject = o;
        m_hitNormalWorld = normalWorld;
        m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, fraction);
        part = index;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : child;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The segment against a ball: the fraction where it enters, if it does before `limit`. A segment
// that starts inside does not see it, as Bullet's own convex test does not.
bool meetBall(const btVector3& from, const btVector3& delta, const btVector3& centre, btScalar radius, btScalar limit,
              btScalar& fraction) {
    const btVector3 m = from - centre;
    const btScalar c = m.length2() - radius * radius;
    if (c <= 0) return false;
    const btScalar b = m.dot(delta);
    if (b >= 0) return false; // heading away
    const btScalar a = delta.length2();
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (!(t < limit)) return false;
    fraction = t;
    return true;
}

// The segment against a box given in its own axes (half sizes `half`): the entry fraction and the
// face's outward normal. A segment that starts inside does not see it.
bool meetBox(const btVector3& from, const btVector3& delta, const btVector3& half, btScalar limit, btScalar& fraction,
             btVector3& normal) {
    btScalar enter = 0, leave = limit;
    int face = -1;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        const bool within = from[a] > -half[a] && from[a] < half[a];
        inside = inside && within;
        if (delta[a] == 0) {
            if (!within) return false;
            continue;
        }
        btScalar t0 = (-half[a] - from[a]) / delta[a], t1 = (half[a] - from[a]) / delta[a];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            face = a;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (inside || face < 0 || !(enter < limit)) return false;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[face] = delta[face] > 0 ? -1 : 1;
    return true;
}

// A ray end as Bullet's ray tests take it: a pose at the point, unturned. Made only where one of
// Bullet's own tests is run: most rays meet nothing that needs it.
btTransform poseAt(const btVector3& point) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(point);
    return t;
}

// Each solid part of a body the segment may meet, nearest hit kept in the collector.
void meetBody(const BodyRec& b, RayCollector& cb) {
    const btVector3& from = cb.m_rayFromWorld;
    const btVector3 delta = cb.m_rayToWorld - from;
    const btCompoundShape& shape = *b.compound;
    const btTransform& at = b.rb->getWorldTransform();
    for (int i = 0; i < shape.getNumChildShapes(); ++i) {
        const btCollisionShape* part = shape.getChildShape(i);
        btScalar fraction = 1;
        switch (part->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            // A ball needs only its centre: the same numbers as the origin of the whole product.
            const btVector3 centre = at(shape.getChildTransform(i).getOrigin());
            const btScalar r = static_cast<const btSphereShape*>(part)->getRadius();
            if (meetBall(from, delta, centre, r, cb.m_closestHitFraction, fraction))
                cb.take(b.rb.get(), fraction, (from + delta * fraction - centre) / r, i);
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btTransform partAt = at * shape.getChildTransform(i);
            const btVector3 half = static_cast<const btBoxShape*>(part)->getHalfExtentsWithMargin();
            const btVector3 localFrom = partAt.invXform(from);
            const btVector3 localDelta = partAt.getBasis().transpose() * delta;
            btVector3 normal;
            if (meetBox(localFrom, localDelta, half, cb.m_closestHitFraction, fraction, normal))
                cb.take(b.rb.get(), fraction, partAt.getBasis() * normal, i);
            break;
        }
        default: {
            const btTransform partAt = at * shape.getChildTransform(i);
            const btCollisionObjectWrapper wrap(nullptr, part, b.rb.get(), partAt, -1, i);
            cb.child = i;
            btCollisionWorld::rayTestSingleInternal(poseAt(from), poseAt(cb.m_rayToWorld), &wrap, cb);
            cb.child = -1;
            break;
        }
        }
    }
}

// A batch of rays gathers the map pieces under it once when it lies over fewer cells than
// this to a side (a vehicle's springs lie over one or two).
constexpr int kBatchCells = 4;

// The bodies of `list` along the segment, `skip` left out, nearest part kept in the collector. A
// body's box holds its parts with room to spare (Bullet widens every box by its contact
// distance), so a box apart from the box around the segment's way so far hides nothing it meets.
void meetBodies(const std::vector<BodyRec*>& list, BodyId skip, const Segment& seg, RayCollector& cb) {
    if (list.empty()) return; // a batch's rays mostly have no body near
    const btVector3& from = cb.m_rayFromWorld;
    const btVector3 end = from + (cb.m_rayToWorld - from) * cb.m_closestHitFraction;
    btVector3 low = from, high = from;
    low.setMin(end);
    high.setMax(end);
    for (const BodyRec* b : list) {
        if (b->id == skip || b->solids.empty()) continue;
        const btBroadphaseProxy* proxy = b->rb->getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax) ||
            !seg.meets({toGlm(proxy->m_aabbMin), toGlm(proxy->m_aabbMax)}, cb.m_closestHitFraction))
            continue;
        meetBody(*b, cb);
    }
}

} // namespace

void PhysicsWorld::Impl::refreshRayPieces() const {
    if (!rayPiecesStale) return;
    rayPieceList.clear();
    std::vector<Box3> boxes;
    for (const auto& [id, c] : colliders) {
        if (c->body != kStaticBody || c->trigger || c->grid || !c->object) continue;
        const btBroadphaseProxy* proxy = c->object->getBroadphaseHandle();
        if (!proxy) continue;
        rayPieceList.push_back(c.get());
        boxes.push_back({toGlm(proxy->m_aabbMin), toGlm(proxy->m_aabbMax)});
    }
    rayPieces.build(boxes);
    rayPiecesStale = false;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, BodyId ignoreBody) const {
    const Impl& w = *m_impl;
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        w.warn("raycast: arguments are not finite");
        return std::nullopt;
    }
    const float len = glm::length(direction);
    if (len < 1e-9f) {
        w.warn("raycast: direction has no length");
        return std::nullopt;
    }
    const float reach = std::min(maxDistance, kMaxRayLength);
    if (!(reach > 0.f)) return std::nullopt;
    // The same question of the same world has the same answer, bit for bit.
    Impl::RayMemo::Key key{origin, direction, maxDistance, ignoreBody};
    Impl::RayMemo& memo = memoSlot(w.rayMemo, key);
    if (memo.revision == w.revision && std::memcmp(&memo.key, &key, sizeof(key)) == 0) return memo.hit;
    memo.key = key;
    memo.revision = w.revision;
    w.nearestHit(origin, direction / len, reach, ignoreBody, nullptr, memo.hit);
    return memo.hit;
}

void PhysicsWorld::raycasts(std::span<const RayStart> rays, Vec3 direction, BodyId ignoreBody,
                            std::span<std::optional<RayHit>> hits) const {
    const Impl& w = *m_impl;
    for (std::optional<RayHit>& hit : hits) hit.reset();
    const std::size_t count = std::min(rays.size(), hits.size());
    if (!finite(direction)) {
        for (std::size_t i = 0; i < count; ++i) w.warn("raycast: arguments are not finite");
        return;
    }
    const float len = glm::length(direction);
    if (len < 1e-9f) {
        for (std::size_t i = 0; i < count; ++i)
            w.warn(finite(rays[i].origin) && !std::isnan(rays[i].maxDistance) ? "raycast: direction has no length"
                                                                              : "raycast: arguments are not finite");
        return;
    }
    const Vec3 dir = direction / len;
    // The rays that look at all, and the box round all of them.
    Impl::RayBatch& batch = w.rayBatch;
    batch.rays.clear();
    Vec3 low(INFINITY), high(-INFINITY);
    for (std::size_t i = 0; i < count; ++i) {
        const RayStart& r = rays[i];
        if (!finite(r.origin) || std::isnan(r.maxDistance)) {
            w.warn("raycast: arguments are not finite");
            continue;
        }
        const float reach = std::min(r.maxDistance, kMaxRayLength);
        if (!(reach > 0.f)) continue;
        batch.rays.push_back({i, reach});
        const Vec3 to = r.origin + dir * reach;
        low = glm::min(low, glm::min(r.origin, to));
        high = glm::max(high, glm::max(r.origin, to));
    }
    if (batch.rays.empty()) return;
    if (batch.rays.size() == 1) { // nothing to share: only the store of repeats is passed by
        const Impl::BatchRay& r = batch.rays.front();
        w.nearestHit(rays[r.index].origin, dir, r.reach, ignoreBody, nullptr, hits[r.index]);
        return;
    }
    // The grounds' own axes, the same numbers each ray would work out for itself.
    batch.gridToLocal.clear();
    for (const ColliderRec* g : w.grids) batch.gridToLocal.push_back(g->object->getWorldTransform().inverse());
    // A body whose box is apart from the box round every ray is apart from each ray's own box
    // (a hair wider, for where a ray's end rounds to), so each ray passes it over anyway.
    const Vec3 pad = Vec3(1e-2f) + 1e-5f * glm::max(glm::abs(low), glm::abs(high));
    const btVector3 around0 = toBt(low - pad), around1 = toBt(high + pad);
    batch.bodies.clear();
    for (BodyRec* b : w.bodyList) {
        if (b->id == ignoreBody || b->solids.empty()) continue;
        const btBroadphaseProxy* proxy = b->rb->getBroadphaseHandle();
        if (proxy && TestAabbAgainstAabb2(around0, around1, proxy->m_aabbMin, proxy->m_aabbMax)) batch.bodies.push_back(b);
    }
    // The map pieces listed under all the rays, when they lie over a few cells: each short ray
    // then takes its own from them.
    Impl::RayScope scope{batch.gridToLocal.data(), &batch.bodies, nullptr, {}};
    w.refreshRayPieces();
    if (!w.rayPieces.empty() && w.rayPieces.hasCells()) {
        const BoxTree::Cells cells = w.rayPieces.cellsUnder(low.x, low.z, high.x, high.z);
        if (cells.i1 - cells.i0 < kBatchCells && cells.j1 - cells.j0 < kBatchCells) {
            // Only the pieces whose boxes reach into the box round the rays: each ray would pass
            // the others over after a test of their boxes.
            w.rayPieces.itemsNear(cells, {toGlm(around0), toGlm(around1)}, batch.pieces);
            scope.pieces = &batch.pieces;
            scope.pieceCells = cells;
        }
    }
    for (const Impl::BatchRay& r : batch.rays)
        w.nearestHit(rays[r.index].origin, dir, r.reach, ignoreBody, &scope, hits[r.index]);
}

void PhysicsWorld::Impl::nearestHit(Vec3 origin, Vec3 dir, float reach, BodyId ignoreBody, const RayScope* scope,
                                    std::optional<RayHit>& hit) const {
    const Impl& w = *this;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCollector cb(from, to);
    for (std::size_t g = 0; g < w.grids.size(); ++g) {
        const ColliderRec& c = *w.grids[g];
        if (scope) cb.meetGrid(c, scope->gridToLocal[g]);
        else cb.meetGrid(c, c.object->getWorldTransform().inverse());
    }

    if (!scope) w.refreshRayPieces(); // a batch brings them up to date before its rays
    // A piece met lies in the cells gathered round a batch and reaches into the box round its
    // rays: with none such, the walk would try only pieces the ray passes by, which change nothing.
    const bool pieces = !scope || !scope->pieces || !scope->pieces->empty();
    const std::vector<BodyRec*>& bodies = scope ? *scope->bodies : w.bodyList;
    if (pieces || !bodies.empty()) { // a spring's ray over open ground has met all it can
        const Segment seg(origin, toGlm(to - from));
        const auto meetPiece = [&](int i) {
            const ColliderRec* c = w.rayPieceList[std::size_t(i)];
            btCollisionObject* o = c->object.get();
            if (!c->rayTriangles.empty()) cb.meetSmallMesh(*c);
            else btCollisionWorld::rayTestSingle(poseAt(from), poseAt(to), o, o->getCollisionShape(), o->getWorldTransform(), cb);
            return float(cb.m_closestHitFraction);
        };
        if (pieces && (!scope || !scope->pieces ||
                       !w.rayPieces.segmentAmong(*scope->pieces, scope->pieceCells, seg, cb.m_closestHitFraction, meetPiece)))
            w.rayPieces.segment(seg, cb.m_closestHitFraction, meetPiece);
        meetBodies(bodies, ignoreBody, seg, cb);
    }
    if (!cb.hasHit()) {
        hit.reset();
        return;
    }
    hit = hitFrom(cb.m_collisionObject, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, reach);
}

// --- for looks (physics_world_sight.cpp) --------------------------------------------------

bool PhysicsWorld::Impl::nearestBodyPart(const btVector3& from, const btVector3& to, float limit,
                                         BodyPartHit& out, BodyId skip) const {
    RayCollector cb(from, to);
    cb.m_closestHitFraction = limit;
    meetBodies(bodyList, skip, Segment(toGlm(from), toGlm(to - from)), cb);
    if (!cb.hasHit()) return false;
    out.fraction = cb.m_closestHitFraction;
    out.body = bodyOf(cb.m_collisionObject)->id;
    out.point = toGlm(cb.m_hitPointWorld);
    return true;
}

bool PhysicsWorld::Impl::bodyMeets(BodyId body, const btVector3& from, const btVector3& to, float limit) const {
    const BodyRec* b = body < bodyById.size() ? bodyById[body] : nullptr;
    if (!b || b->solids.empty()) return false;
    // The box test meetBodies makes of every body first: most looks pass the target's box by.
    const btBroadphaseProxy* proxy = b->rb->getBroadphaseHandle();
    if (!proxy || !Segment(toGlm(from), toGlm(to - from)).meets({toGlm(proxy->m_aabbMin), toGlm(proxy->m_aabbMax)}, limit))
        return false;
    RayCollector cb(from, to);
    cb.m_closestHitFraction = limit;
    meetBody(*b, cb);
    return cb.hasHit();
}

bool PhysicsWorld::Impl::pieceHit(const ColliderRec& c, const btVector3& from, const btVector3& to, float& limit,
                                  int* triangle) const {
    if (triangle) *triangle = -1;
    if (!c.rayTriangles.empty()) {
        // Any triangle met before the limit will do: the triangles in turn, in the mesh's axes as
        // meetSmallMesh meets them, once the segment is known to reach into their bounds.
        const btTransform toLocal = c.object->getWorldTransform().inverse();
        const Vec3 a = toGlm(toLocal * from), b = toGlm(toLocal * to);
        const std::vector<Vec3>& t = c.rayTriangles;
        if (c.rayPlanes.size() != t.size() / 3) {
            c.rayPlanes.clear();
            for (std::size_t k = 0; k + 2 < t.size(); k += 3) c.rayPlanes.push_back(planeOf(t[k], t[k + 1], t[k + 2]));
        }
        if (!c.rayBounds) {
            Box3 box{t[0], t[0]};
            for (const Vec3& p : t) box = {glm::min(box.min, p), glm::max(box.max, p)};
            // The triangle test lets a point a hair past an edge count.
            const Vec3 pad(1e-3f * (1.f + glm::length(box.max - box.min)));
            c.rayBounds = Box3{box.min - pad, box.max + pad};
        }
        if (!Segment(a, b - a).meets(*c.rayBounds, limit)) return false;
        TriangleHit best;
        best.fraction = limit;
        for (std::size_t k = 0; k + 2 < t.size(); k += 3)
            if (segmentMeetsTriangle(t[k], t[k + 1], t[k + 2], c.rayPlanes[k / 3], a, b, int(k / 3), best)) {
                limit = best.fraction;
                if (triangle) *triangle = int(k / 3);
                return true;
            }
        return false;
    }
    RayCollector cb(from, to);
    cb.m_closestHitFraction = limit;
    const btTransform fromT = poseAt(from), toT = poseAt(to);
    btCollisionObject* o = c.object.get();
    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    limit = float(cb.m_closestHitFraction);
    if (triangle) *triangle = cb.part;
    return true;
}

} // namespace engine
