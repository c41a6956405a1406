#pragma once
// A box part (a hull, a turret block) against a standing mesh. The physics library's pass hands
// each triangle whose box meets the part's box to a triangle shape and its general convex test,
// made and thrown away again for every triangle; its own early test only looks along the
// triangle's normal. Near a rock most of the triangles that get through stand off to a side of
// the box, and the convex test finds nothing for them. Here a triangle that one of the axes able
// to part a box from a triangle shows to be out of contact reach is passed over first; every
// other triangle goes through the library's own steps, so the contacts come out the same.
#include <btBulletCollisionCommon.h>

namespace engine {
namespace physics_detail {

// Whether a box (centre, turn and half sizes with its margin, in the triangle's axes) stands
// farther than `reach` from the triangle along one axis: the triangle's normal, the box's three
// axes, or a box axis crossed with a triangle edge. True proves no contact within `reach`; false
// proves nothing.
bool boxClearOfTriangle(const btVector3& centre, const btMatrix3x3& turn, const btVector3& half, const btVector3* triangle,
                        btScalar reach);

// The library's convex-against-mesh algorithm for a box part (body0) against a mesh (body1),
// with the triangles out of reach passed over. For callers that would otherwise ask the
// dispatcher for that pair's algorithm; freed as any other algorithm.
btCollisionAlgorithm* newBoxOnMesh(btDispatcher& dispatcher, const btCollisionObjectWrapper* box,
                                   const btCollisionObjectWrapper* mesh);

} // namespace physics_detail
} // namespace engine
