#pragma once
// Bodies against a ground laid out as a grid. Most of what a battle's bodies touch is the ground
// under their balls (bumpers, track ends, feet). Bullet meets it part by part, each part through
// an algorithm of its own, and each triangle under a ball through a triangle shape and a
// ball-triangle algorithm made and thrown away again. Here one algorithm per body and ground
// takes a ball's triangles from the grid's cells and works its contacts out in place, with the
// same steps and the same numbers as Bullet's, so the contacts (and the battles) come out as
// before at a fraction of the cost.
#include <btBulletCollisionCommon.h>

namespace engine {

class GroundGrid;

namespace physics_detail {

// Where a ball touches one triangle, as the physics library reports it: the point on the
// triangle, the normal from the triangle toward the ball's centre, and the distance between the
// surfaces (below zero when they overlap).
struct BallContact {
    btVector3 point;
    btVector3 normal;
    btScalar depth = 0;
};

// The contact of a ball (centre and radius, in the triangle's axes) with a triangle, when their
// surfaces come within `threshold`: on the face when the centre is over it, else at the nearest
// point of the nearest edge. A triangle faces both ways; a degenerate one is never met.
bool ballMeetsTriangle(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3* triangle,
                       BallContact& out);

// Hands body-against-grid pairs, and balls against any standing mesh, to algorithms that work a
// ball's contacts out in place; every other pair keeps Bullet's own. The creators live as long as
// the dispatcher that points to them.
class GroundContacts {
public:
    explicit GroundContacts(btCollisionConfiguration& config);
    ~GroundContacts();
    GroundContacts(const GroundContacts&) = delete;
    GroundContacts& operator=(const GroundContacts&) = delete;

    // Takes over the body-against-mesh pairs in this dispatcher's table.
    void install(btCollisionDispatcher& dispatcher);

private:
    struct Create;
    struct CreateBall;
    Create* m_bodyFirst;
    Create* m_groundFirst;
    CreateBall* m_ballFirst;
    CreateBall* m_meshFirst;
};

} // namespace physics_detail
} // namespace engine
