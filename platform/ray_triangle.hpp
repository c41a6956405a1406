#pragma once
// A segment against one triangle, in the same steps and order as the physics library's own
// ray-triangle test, so that our own walks over triangles (a ground grid, a small map piece)
// report the hits Bullet's triangle trees would.
#include "platform/types.hpp"

namespace engine {

struct TriangleHit {
    float fraction = 1; // along the segment, 0 at its start
    Vec3 normal{0, 1, 0}; // not of unit length; it faces the segment's start
    int triangle = -1;
};

// The plane a triangle lies in, as the test below works it out: the normal (not of unit length)
// and its product with the first corner. Kept by those that meet the same triangles again and
// again; the numbers are the ones the test would work out each time.
struct TrianglePlane {
    Vec3 normal{0.f};
    float offset = 0.f;
};
inline TrianglePlane planeOf(const Vec3& v0, const Vec3& v1, const Vec3& v2)
{
    const Vec3 n = glm::cross(v1 - v0, v2 - v0);
    return {n, glm::dot(v0, n)};
}

// Records the hit in `best` when the segment meets the triangle (whose plane is given), from
// either side, nearer than best.fraction. Always inlined: rays try it in their innermost loops.
[[gnu::always_inline]] inline bool segmentMeetsTriangle(const Vec3& v0, const Vec3& v1, const Vec3& v2,
                                                        const TrianglePlane& plane, Vec3 from, Vec3 to, int triangle,
                                                        TriangleHit& best)
{
    const Vec3& n = plane.normal;
    const float dist = plane.offset;
    const float distA = glm::dot(n, from) - dist;
    const float distB = glm::dot(n, to) - dist;
    if (distA * distB >= 0.f) return false; // both ends on one side
    const float fraction = distA / (distA - distB);
    if (!(fraction < best.fraction)) return false;
    const float tolerance = -0.0001f * glm::dot(n, n);
    const Vec3 point = from + (to - from) * fraction;
    const Vec3 p0 = v0 - point, p1 = v1 - point, p2 = v2 - point;
    if (glm::dot(glm::cross(p0, p1), n) < tolerance) return false;
    if (glm::dot(glm::cross(p1, p2), n) < tolerance) return false;
    if (glm::dot(glm::cross(p2, p0), n) < tolerance) return false;
    best.fraction = fraction;
    best.normal = distA <= 0.f ? -n : n;
    best.triangle = triangle;
    return true;
}

// The same, working out the plane first.
inline bool segmentMeetsTriangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, Vec3 from, Vec3 to, int triangle,
                                 TriangleHit& best)
{
    return segmentMeetsTriangle(v0, v1, v2, planeOf(v0, v1, v2), from, to, triangle, best);
}

} // namespace engine
