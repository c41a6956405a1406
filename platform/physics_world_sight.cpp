// Looks along a ray, for the guns' target choice, which asks every frame whether each enemy is in
// sight and needs only a yes or no. Most looks that fail are stopped by a piece of the map, so a
// look tries the map first, pieces before the ground, and takes the first hit short of the look's
// end, nearest or not. Then only the bodies before that hit can matter: none means blocked; else
// the nearest of them decides (the target, the looker's own hull, another vehicle) unless the
// map is met before it too. With nothing of the map in the way, the target itself, whose parts
// the ray always meets, is tried only when another body would stop the ray. The answer is the
// one the nearest hit of raycast would give.
#include "platform/physics_world.hpp"

#include <cmath>
#include <cstring>

#include "platform/physics_world_impl.hpp"
#include "platform/ray_triangle.hpp"

namespace engine {

using namespace physics_detail;

namespace {

// The largest fraction of the ray whose distance, as a hit reports it (the fraction times the
// reach), still falls short of `clearFrom`; below 0 when none does.
float lastBlockingFraction(float reach, float clearFrom) {
    if (!(clearFrom > 0.f)) return -1.f;
    if (std::isinf(clearFrom)) return INFINITY;
    float f = clearFrom / reach;
    while (f > 0.f && !(f * reach < clearFrom)) f = std::nextafter(f, -INFINITY);
    while (std::nextafter(f, INFINITY) * reach < clearFrom) f = std::nextafter(f, INFINITY);
    return f;
}

// Whether a small mesh's triangle `k` is met before `limit`, with the tests pieceHit makes of
// it; then pieceHit would meet it or one before it. The limit is lowered to the hit's.
bool hintedTriangleMeets(const ColliderRec& c, const btVector3& from, const btVector3& to, int k, float& limit) {
    const std::vector<Vec3>& t = c.rayTriangles;
    if (k < 0 || std::size_t(k) * 3 + 2 >= t.size() || c.rayPlanes.size() != t.size() / 3 || !c.rayBounds) return false;
    const btTransform toLocal = c.object->getWorldTransform().inverse();
    const Vec3 a = toGlm(toLocal * from), b = toGlm(toLocal * to);
    if (!Segment(a, b - a).meets(*c.rayBounds, limit)) return false;
    TriangleHit best;
    best.fraction = limit;
    const std::size_t i = std::size_t(k) * 3;
    if (!segmentMeetsTriangle(t[i], t[i + 1], t[i + 2], c.rayPlanes[std::size_t(k)], a, b, k, best)) return false;
    limit = best.fraction;
    return true;
}

// Whether a larger mesh's triangle `k` is met before `limit` where the mesh's tree of boxes
// surely tests it: met, with the test the tree's walk makes of each triangle it reaches, at a
// point well inside the triangle's own bounds, which every box of the tree over the triangle
// holds, so the walk reaches it (or ends on a hit before it). A hit near the bounds' faces is
// left to the walk, as is any mesh stored otherwise. The limit is lowered to the hit's.
bool hintedTreeTriangleMeets(const ColliderRec& c, const btVector3& from, const btVector3& to, int k, float& limit) {
    if (k < 0 || !c.built.triangles || !c.built.shape || c.built.shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return false;
    const btTriangleMesh& mesh = *c.built.triangles;
    if (k >= mesh.getNumTriangles() || mesh.getScaling() != btVector3(1, 1, 1) ||
        c.built.shape->getLocalScaling() != btVector3(1, 1, 1))
        return false;
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride, faces,
                                          indexType, 0);
    Vec3 v[3];
    bool readable = vertexType == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT) && k < faces;
    for (int j = 0; j < 3 && readable; ++j) {
        const unsigned char* at = indices + std::size_t(k) * std::size_t(indexStride);
        const int index = indexType == PHY_INTEGER ? reinterpret_cast<const unsigned int*>(at)[j]
                                                   : reinterpret_cast<const unsigned short*>(at)[j];
        readable = index >= 0 && index < vertexCount;
        if (!readable) break;
        const float* p = reinterpret_cast<const float*>(vertices + std::size_t(index) * std::size_t(vertexStride));
        v[j] = Vec3(p[0], p[1], p[2]);
    }
    mesh.unLockReadOnlyVertexBase(0);
    if (!readable) return false;
    const btTransform toLocal = c.object->getWorldTransform().inverse();
    const Vec3 a = toGlm(toLocal * from), b = toGlm(toLocal * to);
    TriangleHit best;
    best.fraction = limit;
    if (!segmentMeetsTriangle(v[0], v[1], v[2], planeOf(v[0], v[1], v[2]), a, b, k, best)) return false;
    // Well inside: by more than the rounding of the point and of the walk's box tests.
    const Vec3 q = a + (b - a) * best.fraction;
    const Vec3 low = glm::min(v[0], glm::min(v[1], v[2])), high = glm::max(v[0], glm::max(v[1], v[2]));
    const Vec3 size = glm::abs(q);
    const float margin = 1e-3f + 1e-5f * (std::max({size.x, size.y, size.z}) + glm::length(b - a));
    for (int axis = 0; axis < 3; ++axis)
        if (!(q[axis] > low[axis] + margin && q[axis] < high[axis] - margin)) return false;
    limit = best.fraction;
    return true;
}

} // namespace

bool PhysicsWorld::Impl::mapMeets(const btVector3& from, const btVector3& to, float upTo, float& at, LookHint* hint) const {
    refreshRayPieces();
    // A piece's hit counts when it lies before the limit, so a hit at upTo itself must too.
    float limit = std::min(std::nextafter(upTo, INFINITY), 1.f);
    const Segment seg(toGlm(from), toGlm(to - from));
    // The hinted piece first, with the tests the walk would make of it: any piece met will do.
    const int first = hint && hint->piece >= 0 && std::size_t(hint->piece) < rayPieceList.size() ? hint->piece : -1;
    if (first >= 0 && seg.meets(rayPieces.box(first), limit)) {
        const ColliderRec& c = *rayPieceList[std::size_t(first)];
        if (hintedTriangleMeets(c, from, to, hint->triangle, limit) ||
            hintedTreeTriangleMeets(c, from, to, hint->triangle, limit) || pieceHit(c, from, to, limit, &hint->triangle)) {
            at = limit;
            return true;
        }
    }
    bool met = false;
    int by = -1, triangle = -1;
    rayPieces.segment(seg, limit, [&](int i) {
        if (i == first) return limit; // missed above
        met = pieceHit(*rayPieceList[std::size_t(i)], from, to, limit, &triangle);
        by = i;
        return met ? -1.f : limit; // below every box: the walk ends
    });
    if (met) {
        if (hint) {
            hint->piece = by;
            hint->triangle = triangle;
        }
        at = limit;
        return true;
    }
    for (const ColliderRec* g : grids) {
        const btTransform toLocal = g->object->getWorldTransform().inverse();
        const Vec3 a = toGlm(toLocal * from), b = toGlm(toLocal * to);
        // Near the pair's last segment over this ground that met nothing, and clear of it by more
        // than the ends have moved since: no walk needed.
        if (hint && hint->ground == g->id &&
            g->grid->staysClear(hint->groundClearance,
                                std::max(glm::length(a - hint->groundFrom), glm::length(b - hint->groundTo))))
            continue;
        float clearance = -1.f;
        if (g->grid->meetsBy(a, b, upTo, at, clearance)) return true;
        if (hint && clearance > 0.f) {
            hint->ground = g->id;
            hint->groundFrom = a;
            hint->groundTo = b;
            hint->groundClearance = clearance;
        }
    }
    return false;
}

Sight PhysicsWorld::look(Vec3 origin, Vec3 direction, float maxDistance, BodyId target, BodyId own,
                         float clearFrom) const {
    const Impl& w = *m_impl;
    // The same refusals as raycast's, which then sees nothing.
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        w.warn("raycast: arguments are not finite");
        return {};
    }
    const float len = glm::length(direction);
    if (len < 1e-9f) {
        w.warn("raycast: direction has no length");
        return {};
    }
    const float reach = std::min(maxDistance, kMaxRayLength);
    if (!(reach > 0.f)) return {};
    // The same look at the same world has the same answer.
    Impl::LookMemo::Key key{origin, direction, maxDistance, clearFrom, target, own};
    Impl::LookMemo& memo = memoSlot(w.lookMemo, key);
    if (memo.revision == w.revision && std::memcmp(&memo.key, &key, sizeof(key)) == 0) return memo.answer;
    memo.key = key;
    memo.revision = w.revision;
    memo.answer = w.freshLook(origin, direction / len, reach, target, own, clearFrom);
    return memo.answer;
}

Sight PhysicsWorld::Impl::freshLook(Vec3 origin, Vec3 dir, float reach, BodyId target, BodyId own, float clearFrom) const {
    const Impl& w = *this;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);

    // The map blocks only short of clearFrom; where it and a body meet the ray at one point, the
    // map comes first, as in the nearest hit.
    const float last = lastBlockingFraction(reach, clearFrom);
    Impl::LookHint& hint = w.lookHints[(std::size_t(own) * 61u + std::size_t(target)) % w.lookHints.size()];
    if (hint.target != target || hint.own != own) hint = {target, own, -1, -1};
    float mapAt = 1.f;
    const bool map = last >= 0.f && w.mapMeets(from, to, last, mapAt, &hint);
    Impl::BodyPartHit part;
    if (!map) {
        // The ray is clear unless another body comes first and stops it short of clearFrom; only
        // then is the target tried, for whether it comes before that body (of two met at one
        // point, the one listed first, the lower id, as in the nearest hit).
        if (!w.nearestBodyPart(from, to, 1.f, part, target) || part.fraction * reach >= clearFrom) return {};
        const float beat = target < part.body ? std::nextafter(part.fraction, INFINITY) : part.fraction;
        if (target && w.bodyMeets(target, from, to, beat)) return {};
        if (part.body == own) return {Sight::Seen::Own, part.point};
        return {Sight::Seen::Blocked, Vec3(0.f)};
    }
    // The map is met short of clearFrom: a body met before it blocks the look as well, unless it
    // is the target or the looker's own hull. Those two are tried alone first, and with neither
    // met the look is blocked whichever body comes first; only then are all the bodies walked.
    if (mapAt * reach < clearFrom && !w.bodyMeets(target, from, to, mapAt) && !w.bodyMeets(own, from, to, mapAt))
        return {Sight::Seen::Blocked, Vec3(0.f)};
    if (!w.nearestBodyPart(from, to, mapAt, part)) return {Sight::Seen::Blocked, Vec3(0.f)};
    if (w.mapMeets(from, to, std::min(last, part.fraction), mapAt, &hint)) return {Sight::Seen::Blocked, Vec3(0.f)};
    if (part.body == target || part.fraction * reach >= clearFrom) return {};
    if (part.body == own) return {Sight::Seen::Own, part.point};
    return {Sight::Seen::Blocked, Vec3(0.f)};
}

} // namespace engine
