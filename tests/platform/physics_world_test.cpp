// The physics world, in sections:
//   PhysicsWorldTest      rays on bodies, triggers, sweeps, forces, friction, drag, contacts, removal
//   PhysicsWorldTriggers  a box zone against ball and box parts
//   PhysicsWorldReplay    the same calls give the same world
//   PhysicsWorldGround    a ground laid out as a grid: rays and contacts as on the plain mesh
//   PhysicsWorldPieces    small map pieces met by rays triangle by triangle
//   PhysicsWorldBatch     rays asked together answer as each does alone
#include "platform/physics_world.hpp"

#include "platform/ground_grid.hpp"
#include "platform/mesh.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <set>

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

Quat yawPitchRoll(float yawDeg, float pitchDeg, float rollDeg) {
    return glm::angleAxis(glm::radians(yawDeg), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(pitchDeg), Vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(rollDeg), Vec3(0, 0, 1));
}

// A flat square of triangles at height 0, like a map's ground mesh.
ShapeDesc groundMesh(float halfSize, int cells) {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            v.emplace_back(-halfSize + 2 * halfSize * x / cells, 0.f, -halfSize + 2 * halfSize * z / cells);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const std::uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    return ShapeDesc::mesh(v, idx);
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;

    BodyId box(Vec3 at, Vec3 half = Vec3(0.5f), BodyDesc desc = {}) {
        desc.pose.position = at;
        const BodyId b = world.createBody(desc);
        world.addCollider(b, ShapeDesc::box(half));
        return b;
    }
    ColliderId staticBox(Vec3 at, Vec3 half, float friction = 0.6f, Quat rot = Quat(1, 0, 0, 0)) {
        return world.addCollider(kStaticBody, ShapeDesc::box(half), Pose{at, rot}, false, friction);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
};

TEST_F(PhysicsWorldTest, RayHitOnChildColliderNamesItsBodyAndCollider) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.userTag = 77;
    desc.pose.position = Vec3(0, 0, 10);
    const BodyId tank = world.createBody(desc);
    const ColliderId hull = world.addCollider(tank, ShapeDesc::box(Vec3(1, 0.5f, 2)), {}, false, 0.6f, 1);
    const ColliderId turret = world.addCollider(tank, ShapeDesc::sphere(0.5f), Pose{Vec3(3, 0, 0)}, false, 0.6f, 2);
    const ColliderId wall = staticBox(Vec3(3, 0, 20), Vec3(5, 5, 0.5f));
    // A trigger in front of everything must be looked through.
    world.addCollider(kStaticBody, ShapeDesc::box(Vec3(10, 10, 0.5f)), Pose{Vec3(0, 0, 5)}, true);

    const auto hitTurret = world.raycast(Vec3(3, 0, 0), Vec3(0, 0, 2), 100.f);
    ASSERT_TRUE(hitTurret);
    EXPECT_EQ(hitTurret->body, tank);
    EXPECT_EQ(hitTurret->collider, turret);
    EXPECT_EQ(hitTurret->colliderTag, 2u);
    EXPECT_EQ(hitTurret->bodyTag, 77u);
    EXPECT_NEAR(hitTurret->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hitTurret->point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hitTurret->normal.z, -1.f, 1e-3f);

    const auto hitHull = world.raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.f);
    ASSERT_TRUE(hitHull);
    EXPECT_EQ(hitHull->collider, hull);
    EXPECT_NEAR(hitHull->distance, 8.f, 1e-3f);

    // A camera ray that ignores its own vehicle sees the wall behind it.
    const auto past = world.raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), 100.f, tank);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, wall);
    EXPECT_EQ(past->body, kStaticBody);
    EXPECT_EQ(past->bodyTag, 0u);
    EXPECT_NEAR(past->distance, 19.5f, 1e-3f);

    EXPECT_FALSE(world.raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), 9.f)); // too short to reach the turret
    EXPECT_FALSE(world.raycast(Vec3(3, 0, 0), Vec3(0, 0, -1), 100.f));

    // A collider that moves with its body is hit where the body now is.
    world.setBodyPose(tank, Pose{Vec3(0, 0, 30)});
    const auto afterMove = world.raycast(Vec3(3, 0, 25), Vec3(0, 0, 1), 100.f);
    ASSERT_TRUE(afterMove);
    EXPECT_EQ(afterMove->collider, turret);
}

// Vehicle parts are balls and boxes, which rays meet exactly where their surfaces are: a ray
// that passes a millimetre outside misses, one a millimetre inside hits, and a ray that starts
// inside a part does not see it (a gun inside its own hull still sees what it aims at).
TEST_F(PhysicsWorldTest, RaysMeetBallAndBoxPartsWhereTheirSurfacesAre) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.pose = Pose{Vec3(0, 0, 10), yawPitchRoll(30, 0, 0)};
    desc.centerOfMass = Vec3(0.2f, -0.1f, 0.3f);
    const BodyId tank = world.createBody(desc);
    const ColliderId hull = world.addCollider(tank, ShapeDesc::box(Vec3(1, 0.5f, 2)));
    const ColliderId ball = world.addCollider(tank, ShapeDesc::sphere(0.5f), Pose{Vec3(0, 2, 0)});
    const Quat turn = desc.pose.rotation;
    const Vec3 centre = desc.pose.position, ballAt = centre + Vec3(0, 2, 0);
    const Vec3 side = turn * Vec3(1, 0, 0), ahead = turn * Vec3(0, 0, 1);
    const struct {
        Vec3 from, dir;
        ColliderId want; // kNoCollider: nothing
        float distance;
        Vec3 normal;
    } rays[] = {
        {ballAt - Vec3(5, 0, 0), Vec3(1, 0, 0), ball, 4.5f, Vec3(-1, 0, 0)},
        {ballAt + Vec3(0, 0.499f, -5), Vec3(0, 0, 1), ball, 5.f - std::sqrt(0.5f * 0.5f - 0.499f * 0.499f), Vec3(0)},
        {ballAt + Vec3(0, 0.501f, -5), Vec3(0, 0, 1), kNoCollider, 0, Vec3(0)},
        {ballAt + Vec3(0.1f, 0, 0), Vec3(0, 1, 0), kNoCollider, 0, Vec3(0)},  // starts inside the ball
        {ballAt, Vec3(0, -1, 0), hull, 1.5f, Vec3(0, 1, 0)},                  // from the ball's centre down to the hull
        {centre + side * 4.f, -side, hull, 3.f, side},
        {centre + side * 0.999f + ahead * 5.f, -ahead, hull, 3.f, ahead},
        {centre + side * 1.001f + ahead * 5.f, -ahead, kNoCollider, 0, Vec3(0)},
        {centre + side * 0.5f, ahead, kNoCollider, 0, Vec3(0)},               // starts inside the hull
        {centre + side * 4.f, side, kNoCollider, 0, Vec3(0)},                 // heading away
    };
    for (size_t k = 0; k < std::size(rays); ++k) {
        const auto& r = rays[k];
        const auto hit = world.raycast(r.from, r.dir, 20.f);
        if (r.want == kNoCollider) {
            EXPECT_FALSE(hit) << "ray " << k;
            continue;
        }
        ASSERT_TRUE(hit) << "ray " << k;
        EXPECT_EQ(hit->collider, r.want) << "ray " << k;
        EXPECT_EQ(hit->body, tank) << "ray " << k;
        EXPECT_NEAR(hit->distance, r.distance, 1e-4f) << "ray " << k;
        EXPECT_NEAR(glm::length(hit->point - (r.from + r.dir * hit->distance)), 0.f, 1e-4f) << "ray " << k;
        if (r.normal != Vec3(0)) {
            EXPECT_GT(glm::dot(hit->normal, r.normal), 0.9999f) << "ray " << k;
        }
    }
}

// The map's pieces are found through a tree made when a ray first needs it; a piece placed,
// moved (a rising wall) or taken away after that must be seen as it now is.
TEST_F(PhysicsWorldTest, RaysSeeMapPiecesAsTheyAreNowAfterTheyComeMoveOrGo) {
    std::vector<ColliderId> rocks;
    for (int i = 0; i < 12; ++i) rocks.push_back(staticBox(Vec3(float(i) * 6, 0, 0), Vec3(1)));
    const auto along = [&] { return world.raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0), 100.f); };
    ASSERT_TRUE(along());
    EXPECT_EQ(along()->collider, rocks[0]);
    world.removeCollider(rocks[0]);
    EXPECT_EQ(along()->collider, rocks[1]);
    const ColliderId wall = staticBox(Vec3(-2, -5, 0), Vec3(0.5f, 1, 3));
    EXPECT_EQ(along()->collider, rocks[1]); // still below the ray
    world.setStaticColliderPose(wall, Pose{Vec3(-2, 0, 0)});
    ASSERT_TRUE(along());
    EXPECT_EQ(along()->collider, wall);
    EXPECT_NEAR(along()->distance, 2.5f, 1e-4f);
    world.removeCollider(wall);
    for (size_t i = 1; i < rocks.size(); ++i) world.removeCollider(rocks[i]);
    EXPECT_FALSE(along());
}

// A looker keeps the rock that last blocked its look at a target and tries it first the next
// time: once that rock has gone, moved, or lies off or beyond the next look, the look sees past it.
TEST_F(PhysicsWorldTest, ALookSeesPastTheRockThatBlockedItBeforeOnceItNoLongerDoes) {
    using Seen = Sight::Seen;
    const BodyId target = box(Vec3(30, 0, 0), Vec3(0.5f), BodyDesc{.kinematic = true});
    const ColliderId rock = staticBox(Vec3(10, 0, 0), Vec3(1));
    // A small mesh standing upright across the way at x = 20, met triangle by triangle (its cells'
    // corners kept off the rays).
    const Pose upright{Vec3(20, 0.3f, 0.2f), glm::angleAxis(glm::radians(90.f), Vec3(0, 0, 1))};
    const ColliderId wall = world.addCollider(kStaticBody, groundMesh(2.f, 2), upright);
    const auto look = [&](Vec3 from, float clearFrom = INFINITY) {
        const Vec3 to = Vec3(30, 0, 0) - from;
        const float length = glm::length(to);
        return world.look(from, to / length, length, target, kStaticBody, std::min(clearFrom, length - 0.05f)).seen;
    };
    const Vec3 front(-5, 0, 0);
    EXPECT_EQ(look(front), Seen::Blocked); // by the rock
    world.removeCollider(rock);
    EXPECT_EQ(look(front), Seen::Blocked); // by the wall
    EXPECT_EQ(look(front, 24.9f), Seen::Clear); // the wall only at 25: not short of where it counts
    EXPECT_EQ(look(Vec3(-5, 4.55f, -2.8f)), Seen::Blocked); // in another of its cells
    EXPECT_EQ(look(Vec3(-5, 0, 10)), Seen::Clear); // passes beside the wall
    world.setStaticColliderPose(wall, Pose{Vec3(20, -10, 0.2f), upright.rotation});
    EXPECT_EQ(look(front), Seen::Clear);
    world.setStaticColliderPose(wall, upright);
    EXPECT_EQ(look(front), Seen::Blocked);
    world.removeCollider(wall);
    EXPECT_EQ(look(front), Seen::Clear);
}

// A ray asked again with nothing changed gets the answer it had; whatever moves a body or one of
// its parts in between must show in the next answer to the very same ray.
TEST_F(PhysicsWorldTest, TheSameRayAskedAgainSeesTheBodyWhereItIsNow) {
    BodyDesc desc;
    desc.useGravity = false;
    const BodyId b = box(Vec3(0), Vec3(0.5f), desc);
    const ColliderId part = world.addCollider(b, ShapeDesc::sphere(0.25f), Pose{Vec3(3, 0, 0)});
    const auto down = [&](float x) { return world.raycast(Vec3(x, 5, 0), Vec3(0, -1, 0), 10.f); };
    ASSERT_TRUE(down(0));
    EXPECT_NEAR(down(0)->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(down(3)->distance, 4.75f, 1e-4f);
    const struct {
        const char* what;
        std::function<void()> move;
        float x, distance;
    } moves[] = {
        {"placed higher", [&] { world.setBodyPose(b, Pose{Vec3(0, 1, 0)}); }, 0, 3.5f},
        {"its ball moved up on it", [&] { world.setColliderLocalPose(part, Pose{Vec3(3, 1, 0)}); }, 3, 2.75f},
        {"a step at its speed", [&] { world.setVelocity(b, Vec3(0, -5, 0)); world.step(0.1f); }, 0, 4.f},
        {"made kinematic and moved", [&] { world.setKinematic(b, true); world.moveKinematic(b, Pose{Vec3(0, 2, 0)}); world.step(kDt); }, 0, 2.5f},
    };
    for (const auto& m : moves) {
        ASSERT_TRUE(down(m.x)) << m.what;
        m.move();
        const auto hit = down(m.x);
        ASSERT_TRUE(hit) << m.what;
        EXPECT_NEAR(hit->distance, m.distance, 1e-3f) << m.what;
    }
    world.removeCollider(part);
    EXPECT_FALSE(down(3));
}

TEST_F(PhysicsWorldTest, TriggerReportsEachOverlappingColliderOncePerStep) {
    const ColliderId zone = world.addCollider(kStaticBody, ShapeDesc::box(Vec3(2, 2, 2)), Pose{Vec3(0, 2, 0)}, true, 0.6f, 9);
    BodyDesc desc;
    desc.useGravity = false;
    desc.pose.position = Vec3(0, 2, 0);
    const BodyId tank = world.createBody(desc);
    const ColliderId left = world.addCollider(tank, ShapeDesc::box(Vec3(0.3f)), Pose{Vec3(-1, 0, 0)});
    const ColliderId right = world.addCollider(tank, ShapeDesc::box(Vec3(0.3f)), Pose{Vec3(1, 0, 0)});
    // This sphere's bounding box reaches into the zone's corner but the sphere itself does not.
    BodyDesc missDesc = desc;
    missDesc.pose.position = Vec3(2.6f, 4.6f, 2.6f);
    world.addCollider(world.createBody(missDesc), ShapeDesc::sphere(0.7f));

    for (int i = 0; i < 3; ++i) {
        world.step(kDt);
        const auto& stays = world.triggerStays();
        ASSERT_EQ(stays.size(), 2u) << "step " << i;
        EXPECT_EQ(stays[0].trigger, zone);
        EXPECT_EQ(stays[0].triggerTag, 9u);
        EXPECT_EQ(stays[0].other, left);
        EXPECT_EQ(stays[1].other, right);
        EXPECT_EQ(stays[0].otherBody, tank);
    }

    // Half out: only the collider still inside is reported.
    world.setBodyPose(tank, Pose{Vec3(-2.5f, 2, 0)});
    world.step(kDt);
    ASSERT_EQ(world.triggerStays().size(), 1u);
    EXPECT_EQ(world.triggerStays()[0].other, right);

    world.setBodyPose(tank, Pose{Vec3(20, 2, 0)});
    world.step(kDt);
    EXPECT_TRUE(world.triggerStays().empty());
}

// A box zone sees a vehicle's balls and boxes once they reach into it, a millimetre counting
// either way, however the zone and the part are turned.
TEST(PhysicsWorldTriggers, ABoxZoneSeesBallAndBoxPartsThatReachIntoIt) {
    const Pose zone{Vec3(3, 1, -2), yawPitchRoll(30, 0, 0)};
    const float corner = 0.3f * std::sqrt(2.f), ballEdge = 0.5f / std::sqrt(2.f);
    const struct {
        bool ball;
        Vec3 at; // the part's centre in the zone's axes
        bool inside;
    } cases[] = {
        {true, Vec3(2.5f - 1e-3f, 0, 0), true},
        {true, Vec3(2.5f + 1e-3f, 0, 0), false},
        {true, Vec3(0, -1.5f + 1e-3f, 2), true},
        {true, Vec3(2 + ballEdge - 1e-3f, 1 + ballEdge - 1e-3f, 0), true}, // past an edge of the zone
        {true, Vec3(2 + ballEdge + 1e-3f, 1 + ballEdge + 1e-3f, 0), false},
        {true, Vec3(0.5f, 0.2f, -1), true},                                  // wholly inside
        {false, Vec3(2 + corner - 1e-3f, 0, 0), true},                      // a corner of the turned box pokes in
        {false, Vec3(2 + corner + 1e-3f, 0, 0), false},
        {false, Vec3(1, 1.3f - 1e-3f, 2.5f), true},
        {false, Vec3(1, 1.3f + 1e-3f, 2.5f), false},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        PhysicsWorld w;
        const ColliderId trigger = w.addCollider(kStaticBody, ShapeDesc::box(Vec3(2, 1, 3)), zone, true);
        BodyDesc d;
        d.useGravity = false;
        d.pose = Pose{zone.position + zone.rotation * c.at, zone.rotation};
        const BodyId body = w.createBody(d);
        // The part sits off the body's origin, turned by 45 degrees about the zone's up.
        const Pose partAt{Vec3(0, 0, 0), c.ball ? Quat(1, 0, 0, 0) : yawPitchRoll(45, 0, 0)};
        const ColliderId part = w.addCollider(body, c.ball ? ShapeDesc::sphere(0.5f) : ShapeDesc::box(Vec3(0.3f)), partAt);
        w.addCollider(body, ShapeDesc::sphere(0.2f), Pose{Vec3(0, 20, 0)}); // and another, far from the zone
        w.step(kDt);
        bool seen = false;
        for (const TriggerStay& s : w.triggerStays()) seen = seen || (s.trigger == trigger && s.other == part);
        EXPECT_EQ(seen, c.inside) << "case " << k;
    }
}

TEST_F(PhysicsWorldTest, TriggerOnABodyMovesWithItAndIgnoresItsOwnColliders) {
    BodyDesc desc;
    desc.kinematic = true;
    const BodyId reactor = world.createBody(desc);
    world.addCollider(reactor, ShapeDesc::box(Vec3(1)));
    const ColliderId volume = world.addCollider(reactor, ShapeDesc::sphere(3.f), {}, true);
    const ColliderId post = staticBox(Vec3(10, 0, 0), Vec3(0.5f));

    world.step(kDt);
    EXPECT_TRUE(world.triggerStays().empty()) << "its own hull must not count";

    world.moveKinematic(reactor, Pose{Vec3(8, 0, 0)});
    world.step(kDt);
    ASSERT_EQ(world.triggerStays().size(), 1u);
    EXPECT_EQ(world.triggerStays()[0].trigger, volume);
    EXPECT_EQ(world.triggerStays()[0].triggerBody, reactor);
    EXPECT_EQ(world.triggerStays()[0].other, post);
    EXPECT_NEAR(world.colliderWorldPose(volume).position.x, 8.f, 1e-5f);
}

TEST_F(PhysicsWorldTest, SweepFindsTheFirstSolidObstacle) {
    world.addCollider(kStaticBody, groundMesh(20.f, 10), {});
    const ColliderId wall = staticBox(Vec3(3.5f, 1, 0), Vec3(0.5f, 2, 5));
    world.addCollider(kStaticBody, ShapeDesc::box(Vec3(0.2f, 5, 5)), Pose{Vec3(2, 1, 0)}, true); // a trigger on the way
    BodyDesc desc;
    const BodyId tank = box(Vec3(0, 0.5f, 0), Vec3(0.5f), desc);
    steps(25); // settle on the ground

    struct Case {
        const char* name;
        Vec3 dir;
        float distance;
        bool hits;
        float expected;
    };
    const Case cases[] = {
        {"into the wall", Vec3(1, 0, 0), 10.f, true, 2.5f},
        {"stops short of the wall", Vec3(1, 0, 0), 2.f, false, 0.f},
        {"down onto the ground it rests on", Vec3(0, -1, 0), 0.2f, true, 0.f},
        {"sideways along the ground", Vec3(0, 0, 1), 1.f, false, 0.f},
        {"away from the wall", Vec3(-1, 0, 0), 5.f, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.sweep(tank, c.dir, c.distance);
        ASSERT_EQ(hit.has_value(), c.hits);
        EXPECT_EQ(world.sweepHits(tank, c.dir, c.distance), c.hits);
        // Only the standing pieces are there to meet; no body is.
        EXPECT_EQ(world.sweepMayMeet(tank, c.dir, c.distance, [](BodyId b, ColliderId) { return b == kStaticBody; }), c.hits);
        EXPECT_FALSE(world.sweepMayMeet(tank, c.dir, c.distance, [](BodyId b, ColliderId) { return b != kStaticBody; }));
        if (hit) {
            EXPECT_NEAR(hit->distance, c.expected, 0.03f);
        }
    }
    EXPECT_EQ(world.sweep(tank, Vec3(1, 0, 0), 10.f)->collider, wall);

    // Lifted off the ground, the tank is airborne: nothing within 0.2 below.
    world.setBodyPose(tank, Pose{Vec3(0, 1.5f, 0)});
    EXPECT_FALSE(world.sweep(tank, Vec3(0, -1, 0), 0.2f));
}

TEST_F(PhysicsWorldTest, ForcesAndTorquesFollowTheGameAxes) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.angularDrag = 0.f;
    struct Case {
        const char* name;
        Quat start;
        Vec3 torque;
        Space space;
        Vec3 expectedSpinAxis;
    };
    const Case cases[] = {
        {"world yaw", Quat(1, 0, 0, 0), Vec3(0, 5, 0), Space::World, Vec3(0, 1, 0)},
        {"local yaw on a yawed body", yawPitchRoll(90, 0, 0), Vec3(0, 5, 0), Space::Local, Vec3(0, 1, 0)},
        {"local yaw on a body rolled onto its side", yawPitchRoll(0, 0, 90), Vec3(0, 5, 0), Space::Local, Vec3(-1, 0, 0)},
        {"local pitch on a yawed body", yawPitchRoll(90, 0, 0), Vec3(5, 0, 0), Space::Local, Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desc.pose = Pose{Vec3(0), c.start};
        const BodyId b = box(Vec3(0), Vec3(0.5f), desc);
        world.addTorque(b, c.torque, c.space);
        world.step(kDt);
        const Vec3 w = world.angularVelocity(b);
        ASSERT_GT(glm::length(w), 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(w), c.expectedSpinAxis), 1.f, 1e-4f);
        world.destroyBody(b);
    }

    // A positive yaw turns the nose (+z) toward +x, clockwise seen from above.
    desc.pose = Pose{};
    const BodyId tank = box(Vec3(0), Vec3(0.5f), desc);
    for (int i = 0; i < 10; ++i) {
        world.addTorque(tank, Vec3(0, 2, 0), Space::Local);
        world.step(kDt);
    }
    const Vec3 nose = world.bodyPose(tank).rotation * Vec3(0, 0, 1);
    EXPECT_GT(nose.x, 0.05f);

    // A relative push along +z drives a body yawed 90 degrees toward +x.
    desc.pose = Pose{Vec3(0, 0, 10), yawPitchRoll(90, 0, 0)};
    const BodyId car = box(Vec3(0, 0, 10), Vec3(0.5f), desc);
    world.addForce(car, Vec3(0, 0, 50), Space::Local);
    world.step(kDt);
    const Vec3 v = world.velocity(car);
    EXPECT_NEAR(v.x, 50.f * kDt, 1e-4f); // continuous: divided by the mass (1) over one step
    EXPECT_NEAR(v.z, 0.f, 1e-4f);
    world.step(kDt);
    EXPECT_NEAR(world.velocity(car).x, 50.f * kDt, 1e-4f) << "a force lasts one step only";
}

TEST_F(PhysicsWorldTest, ExplosionBelowCentrePushesAwayAndUp) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.mass = 2.f;
    const BodyId lid = box(Vec3(0), Vec3(0.5f), desc);
    const Vec3 centre(-3, 0, 0);
    world.addExplosionForce(lid, 10.f, centre, 6.f, 3.f);
    const Vec3 v = world.velocity(lid);
    EXPECT_GT(v.x, 0.f);
    EXPECT_GT(v.y, 0.f);
    // Direction from the lowered centre (-3, -3, 0); strength halved at half the radius; impulse / mass.
    const Vec3 expected = glm::normalize(Vec3(3, 3, 0)) * (10.f * 0.5f / 2.f);
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_NEAR(glm::length(world.angularVelocity(lid)), 0.f, 1e-6f);

    const BodyId far = box(Vec3(20, 0, 0), Vec3(0.5f), desc);
    world.addExplosionForce(far, 10.f, centre, 6.f, 3.f);
    EXPECT_EQ(world.velocity(far), Vec3(0.f)) << "outside the radius nothing happens";
}

TEST_F(PhysicsWorldTest, FrictionPerColliderDecidesWhetherABoxSlidesDownASlope) {
    const Quat tilt = yawPitchRoll(0, 0, 20); // slope falling toward -x
    struct Case {
        const char* name;
        float boxFriction;
        float slopeFriction;
        FrictionCombine combine;
        bool slides;
    };
    const Case cases[] = {
        {"no friction slides", 0.f, 0.f, FrictionCombine::Average, true},
        {"grip holds", 1.f, 1.f, FrictionCombine::Average, false},
        {"minimum of 0 and 1 slides", 0.f, 1.f, FrictionCombine::Minimum, true},
        {"average of 0 and 1 holds on 20 degrees", 0.f, 1.f, FrictionCombine::Average, false},
        {"multiply of 0 and 1 slides", 0.f, 1.f, FrictionCombine::Multiply, true},
        {"maximum of 0 and 1 holds", 0.f, 1.f, FrictionCombine::Maximum, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.addCollider(kStaticBody, ShapeDesc::box(Vec3(20, 0.5f, 20)), Pose{Vec3(0), tilt}, false, c.slopeFriction);
        BodyDesc desc;
        desc.pose = Pose{tilt * Vec3(0, 1.0f, 0), tilt};
        const BodyId b = w.createBody(desc);
        const ColliderId col = w.addCollider(b, ShapeDesc::box(Vec3(0.5f)), {}, false, c.boxFriction);
        w.setFrictionCombine(col, c.combine);
        for (int i = 0; i < 20; ++i) w.step(kDt); // settle
        const Vec3 start = w.bodyPose(b).position;
        for (int i = 0; i < 50; ++i) w.step(kDt);
        const float moved = glm::length(w.bodyPose(b).position - start);
        if (c.slides) {
            EXPECT_GT(moved, 0.5f);
        } else {
            EXPECT_LT(moved, 0.05f);
        }
    }
}

TEST_F(PhysicsWorldTest, ChangingOneCollidersFrictionTakesHoldAtOnce) {
    // Tracks on a slope: sliding while steering, gripping once the pad is released.
    const Quat tilt = yawPitchRoll(0, 0, 20);
    world.addCollider(kStaticBody, ShapeDesc::box(Vec3(30, 0.5f, 30)), Pose{Vec3(0), tilt}, false, 0.f);
    BodyDesc desc;
    desc.pose = Pose{tilt * Vec3(0, 0.75f, 0), tilt};
    const BodyId tank = world.createBody(desc);
    const Vec3 trackHalf(0.3f, 0.25f, 1.f);
    const ColliderId left = world.addCollider(tank, ShapeDesc::box(trackHalf), Pose{Vec3(-0.7f, 0, 0)}, false, 0.f);
    const ColliderId right = world.addCollider(tank, ShapeDesc::box(trackHalf), Pose{Vec3(0.7f, 0, 0)}, false, 0.f);
    steps(20);
    EXPECT_GT(glm::length(world.velocity(tank)), 1.f) << "slides with no friction";

    world.setFriction(left, 100.f);
    world.setFriction(right, 100.f);
    EXPECT_FLOAT_EQ(world.friction(left), 100.f);
    world.step(kDt);
    EXPECT_LT(glm::length(world.velocity(tank)), 0.3f) << "the grip bites in the very next step";
    steps(30);
    EXPECT_LT(glm::length(world.velocity(tank)), 0.02f) << "and holds the tank on the slope";

    world.setFriction(left, 0.f);
    world.setFriction(right, 0.f);
    steps(20);
    EXPECT_GT(glm::length(world.velocity(tank)), 1.f) << "slides again once the friction is gone";
}

TEST_F(PhysicsWorldTest, KinematicAndFrozenBodiesDoNotMoveUnderForce) {
    staticBox(Vec3(0, -0.5f, 0), Vec3(50, 0.5f, 50));
    BodyDesc kin;
    kin.kinematic = true;
    const BodyId showroom = box(Vec3(0, 5, 0), Vec3(0.5f), kin);
    BodyDesc frozen;
    frozen.freezePosition = true;
    frozen.angularDrag = 0.f;
    const BodyId pinned = box(Vec3(5, 5, 0), Vec3(0.5f), frozen);

    for (int i = 0; i < 20; ++i) {
        world.addForce(showroom, Vec3(100, 100, 100));
        world.addExplosionForce(showroom, 100.f, Vec3(0, 4, 0), 10.f, 1.f);
        world.addForce(pinned, Vec3(100, 100, 100));
        world.addTorque(pinned, Vec3(0, 1, 0));
        world.step(kDt);
    }
    EXPECT_EQ(world.bodyPose(showroom).position, Vec3(0, 5, 0));
    EXPECT_EQ(world.bodyPose(pinned).position, Vec3(5, 5, 0));
    EXPECT_GT(std::abs(world.angularVelocity(pinned).y), 0.1f) << "a frozen position still turns";

    // The reward box: a kinematic lid made movable falls under gravity.
    world.setKinematic(showroom, false);
    EXPECT_FALSE(world.isKinematic(showroom));
    steps(10);
    EXPECT_LT(world.bodyPose(showroom).position.y, 4.9f);
}

TEST_F(PhysicsWorldTest, KinematicBodyPushesDynamicBodies) {
    BodyDesc kin;
    kin.kinematic = true;
    kin.useGravity = false;
    const BodyId pusher = box(Vec3(0, 0, 0), Vec3(0.5f), kin);
    BodyDesc free;
    free.useGravity = false;
    const BodyId ball = box(Vec3(1.2f, 0, 0), Vec3(0.5f), free);
    for (int i = 1; i <= 20; ++i) {
        world.moveKinematic(pusher, Pose{Vec3(0.05f * i, 0, 0)});
        world.step(kDt);
    }
    EXPECT_GT(world.bodyPose(ball).position.x, 1.5f);
    EXPECT_NEAR(world.velocity(pusher).x, 0.05f / kDt, 1e-3f);
}

TEST_F(PhysicsWorldTest, DragScalesVelocityByOneOverOnePlusDragTimesStep) {
    struct Case {
        float linear, angular;
    };
    for (const Case c : {Case{0.f, 0.f}, Case{2.f, 0.5f}, Case{40.f, 100.f}}) {
        SCOPED_TRACE(c.linear);
        BodyDesc desc;
        desc.useGravity = false;
        desc.linearDrag = c.linear;
        desc.angularDrag = c.angular;
        const BodyId b = box(Vec3(0), Vec3(0.5f), desc);
        world.setVelocity(b, Vec3(10, 0, 0));
        world.setAngularVelocity(b, Vec3(0, 3, 0));
        steps(10);
        EXPECT_NEAR(world.velocity(b).x, 10.f / std::pow(1.f + c.linear * kDt, 10.f), 1e-3f);
        EXPECT_NEAR(world.angularVelocity(b).y, 3.f / std::pow(1.f + c.angular * kDt, 10.f), 1e-3f);
        world.destroyBody(b);
    }
}

TEST_F(PhysicsWorldTest, CentreOfMassIsWhereTheBodyTurnsAndCanMoveWithoutMovingTheBody) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.angularDrag = 0.f;
    desc.pose.position = Vec3(0, 3, 0);
    desc.centerOfMass = Vec3(0, -2, 0);
    const BodyId spider = box(Vec3(0, 3, 0), Vec3(0.5f), desc);
    EXPECT_NEAR(world.worldCenterOfMass(spider).y, 1.f, 1e-5f);

    world.setAngularVelocity(spider, Vec3(0, 0, 1));
    steps(25);
    // Spinning about the centre of mass: it stays put while the body's origin swings around it.
    EXPECT_NEAR(glm::length(world.worldCenterOfMass(spider) - Vec3(0, 1, 0)), 0.f, 1e-4f);
    const Pose swung = world.bodyPose(spider);
    EXPECT_NEAR(glm::length(swung.position - Vec3(0, 1, 0)), 2.f, 1e-3f);
    EXPECT_GT(std::abs(swung.position.x), 0.5f);

    world.setAngularVelocity(spider, Vec3(0));
    world.setCenterOfMass(spider, Vec3(0, -1, 0));
    const Pose after = world.bodyPose(spider);
    EXPECT_NEAR(glm::length(after.position - swung.position), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(world.worldCenterOfMass(spider) - (swung.position + swung.rotation * Vec3(0, -1, 0))), 0.f, 1e-4f);
    EXPECT_EQ(world.centerOfMass(spider), Vec3(0, -1, 0));
    // The colliders did not move with the centre of mass.
    const auto hit = world.raycast(swung.position + Vec3(0, 0, -5), Vec3(0, 0, 1), 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, spider);
}

TEST_F(PhysicsWorldTest, ContactStartIsReportedOnceWhenABodyLands) {
    const ColliderId ground = world.addCollider(kStaticBody, groundMesh(10.f, 8), {}, false, 0.6f, 5);
    BodyDesc desc;
    desc.pose.position = Vec3(0.3f, 1.5f, 0.2f);
    const BodyId tank = world.createBody(desc);
    const ColliderId turret = world.addCollider(tank, ShapeDesc::sphere(0.3f), Pose{Vec3(0, 1, 0)});
    const ColliderId hull = world.addCollider(tank, ShapeDesc::box(Vec3(1, 0.3f, 1)), {}, false, 0.6f, 3);
    (void)turret;

    int starts = 0;
    for (int i = 0; i < 100; ++i) {
        world.step(kDt);
        for (const ContactStart& c : world.contactStarts()) {
            ++starts;
            EXPECT_EQ(c.a, ground);
            EXPECT_EQ(c.b, hull);
            EXPECT_EQ(c.bodyB, tank);
            EXPECT_EQ(c.bodyA, kStaticBody);
            EXPECT_EQ(c.tagA, 5u);
            EXPECT_EQ(c.tagB, 3u);
            EXPECT_LT(c.normal.y, -0.9f) << "points from b (the hull) toward a (the ground)";
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(world.bodyPose(tank).position.y, 0.3f, 0.05f);

    // Lifted away and dropped again: a new start.
    world.setBodyPose(tank, Pose{Vec3(0, 2, 0)});
    starts = 0;
    for (int i = 0; i < 100; ++i) {
        world.step(kDt);
        starts += static_cast<int>(world.contactStarts().size());
    }
    EXPECT_EQ(starts, 1);
}

// Parts moved out on their body (a turret and its gun) widen the body's bounds for both: each
// meets what stands where it went, in the very next step.
TEST_F(PhysicsWorldTest, PartsMovedTogetherMeetWhatStandsWhereTheyWent) {
    BodyDesc desc;
    desc.useGravity = false;
    desc.pose.position = Vec3(0, 2, 0);
    const BodyId tank = world.createBody(desc);
    world.addCollider(tank, ShapeDesc::box(Vec3(0.5f)));
    const ColliderId left = world.addCollider(tank, ShapeDesc::sphere(0.3f), Pose{Vec3(-0.5f, 0, 0)});
    const ColliderId right = world.addCollider(tank, ShapeDesc::sphere(0.3f), Pose{Vec3(0.5f, 0, 0)});
    const ColliderId westPost = staticBox(Vec3(-4, 2, 0), Vec3(0.2f, 2, 0.2f));
    const ColliderId eastPost = staticBox(Vec3(4, 2, 0), Vec3(0.2f, 2, 0.2f));
    steps(3);
    EXPECT_TRUE(world.contactStarts().empty());

    world.setColliderLocalPose(left, Pose{Vec3(-4, 0, 0)});
    world.setColliderLocalPose(right, Pose{Vec3(4, 0, 0)});
    world.step(kDt);
    std::set<std::pair<ColliderId, ColliderId>> met;
    for (const ContactStart& c : world.contactStarts()) met.insert({c.a, c.b});
    EXPECT_EQ(met, (std::set<std::pair<ColliderId, ColliderId>>{{left, westPost}, {right, eastPost}}));
    EXPECT_NEAR(world.colliderWorldPose(right).position.x, 4.f, 0.05f);
}

TEST_F(PhysicsWorldTest, RemovingCollidersAndBodiesTakesThemOutOfEveryQuery) {
    const ColliderId zone = world.addCollider(kStaticBody, ShapeDesc::box(Vec3(3)), {}, true);
    BodyDesc desc;
    desc.useGravity = false;
    const BodyId b = world.createBody(desc);
    const ColliderId front = world.addCollider(b, ShapeDesc::box(Vec3(0.5f)), Pose{Vec3(0, 0, 1)});
    const ColliderId back = world.addCollider(b, ShapeDesc::box(Vec3(0.5f)), Pose{Vec3(0, 0, -1)});
    const ColliderId bodyTrigger = world.addCollider(b, ShapeDesc::sphere(1.f), {}, true);
    EXPECT_EQ(world.colliderCount(), 4);
    EXPECT_EQ(world.triggerCount(), 2);

    world.removeCollider(front);
    EXPECT_FALSE(world.hasCollider(front));
    const auto hit = world.raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, back);
    world.step(kDt);
    // The zone holds the remaining box and the body's trigger; that trigger in turn holds the zone.
    const auto& stays = world.triggerStays();
    ASSERT_EQ(stays.size(), 3u);
    EXPECT_EQ(stays[0].trigger, zone);
    EXPECT_EQ(stays[0].other, back);
    EXPECT_EQ(stays[1].trigger, zone);
    EXPECT_EQ(stays[1].other, bodyTrigger);
    EXPECT_EQ(stays[2].trigger, bodyTrigger);
    EXPECT_EQ(stays[2].other, zone);

    world.destroyBody(b);
    EXPECT_FALSE(world.hasBody(b));
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_FALSE(world.raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 20.f));
    world.step(kDt);
    EXPECT_TRUE(world.triggerStays().empty());
}

TEST_F(PhysicsWorldTest, BadInputIsRefusedWithoutHarm) {
    const BodyId ghost = 12345;
    world.addForce(ghost, Vec3(1));
    world.setBodyPose(ghost, Pose{});
    world.destroyBody(ghost);
    world.removeCollider(999);
    world.setFriction(999, 1.f);
    EXPECT_EQ(world.bodyPose(ghost).position, Vec3(0));
    EXPECT_FALSE(world.sweep(ghost, Vec3(1, 0, 0), 1.f));
    EXPECT_FALSE(world.sweepHits(ghost, Vec3(1, 0, 0), 1.f));
    EXPECT_FALSE(world.sweepMayMeet(ghost, Vec3(1, 0, 0), 1.f, [](BodyId, ColliderId) { return true; }));
    EXPECT_EQ(world.addCollider(ghost, ShapeDesc::box(Vec3(1))), kNoCollider);

    EXPECT_EQ(world.addCollider(kStaticBody, ShapeDesc::convex({})), kNoCollider);
    EXPECT_EQ(world.addCollider(kStaticBody, ShapeDesc::mesh({Vec3(0), Vec3(1, 0, 0)}, {0, 1, 7})), kNoCollider);

    BodyDesc desc;
    desc.mass = -3.f;
    desc.useGravity = false;
    const BodyId b = world.createBody(desc);
    EXPECT_EQ(world.mass(b), 1.f);
    // A triangle mesh on a moving body becomes its convex hull and still collides.
    const ColliderId hull = world.addCollider(b, groundMesh(1.f, 2));
    EXPECT_NE(hull, kNoCollider);
    EXPECT_TRUE(world.raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.f));
    // A zero-size box is grown to something that still collides.
    EXPECT_NE(world.addCollider(kStaticBody, ShapeDesc::box(Vec3(0, 1, 1)), Pose{Vec3(10, 0, 0)}), kNoCollider);

    const Pose nan{Vec3(NAN, 0, 0)};
    world.setBodyPose(b, nan);
    EXPECT_EQ(world.bodyPose(b).position, Vec3(0));
    EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0), 10.f));
    world.step(0.f);
    world.step(NAN);
    world.step(kDt);
    EXPECT_TRUE(std::isfinite(world.bodyPose(b).position.x));
}

} // namespace

namespace {

// Replays of a battle must match exactly, so two worlds fed the same calls end in the same state.
TEST(PhysicsWorldReplay, SameCallsGiveBitIdenticalResults) {
    auto run = [] {
        PhysicsWorld w;
        w.addCollider(kStaticBody, groundMesh(20.f, 12), {});
        w.addCollider(kStaticBody, ShapeDesc::box(Vec3(3)), Pose{Vec3(0, 1, 0)}, true);
        std::vector<BodyId> bodies;
        for (int i = 0; i < 5; ++i) {
            BodyDesc d;
            d.pose = Pose{Vec3(i * 1.1f - 2.f, 1.f + i, 0.3f * i), yawPitchRoll(17.f * i, 5.f, 0)};
            d.linearDrag = 0.2f;
            const BodyId b = w.createBody(d);
            w.addCollider(b, ShapeDesc::box(Vec3(0.5f, 0.3f, 0.8f)));
            w.addCollider(b, ShapeDesc::capsule(0.2f, 1.f), Pose{Vec3(0, 0.5f, 0)});
            bodies.push_back(b);
        }
        std::vector<float> trace;
        for (int s = 0; s < 150; ++s) {
            for (BodyId b : bodies) {
                w.addForce(b, Vec3(0, 0, 8), Space::Local);
                w.addTorque(b, Vec3(0, 2, 0), Space::Local);
            }
            w.step(kDt);
            trace.push_back(static_cast<float>(w.triggerStays().size() + 100 * w.contactStarts().size()));
        }
        for (BodyId b : bodies) {
            const Pose p = w.bodyPose(b);
            trace.insert(trace.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x});
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}

} // namespace

namespace {

// A bumpy ground made as a map makes its ground (Mesh::heightfield, centred on its origin).
// `scrambled` lists the same triangles from the last to the first: the same surface, which the
// world can no longer take for a regular grid.
ShapeDesc bumpyGrid(bool scrambled, float shiftX = 0, float bumps = 1) {
    constexpr int kCells = 10;
    constexpr float kSize = 20.f;
    Mesh m = Mesh::heightfield(kSize, kSize, kCells, kCells, [&](float x, float z) {
        const int i = int(std::lround(x / 2)), j = int(std::lround(z / 2));
        x -= kSize / 2;
        z -= kSize / 2;
        return bumps * (1.5f * std::sin(0.7f * x) * std::cos(0.45f * z) + 0.3f * float((i * 7 + j * 3) % 5));
    });
    for (Vec3& p : m.positions) p += Vec3(shiftX - kSize / 2, 0, -kSize / 2);
    std::vector<std::uint32_t> idx = m.indices;
    if (scrambled)
        for (std::size_t t = 0; t < idx.size(); t += 3) std::copy_n(&m.indices[idx.size() - 3 - t], 3, &idx[t]);
    return ShapeDesc::mesh(m.positions, idx);
}

// A ground grid is walked cell by cell rather than through a tree of triangles; rays must meet
// exactly the surface the triangles make, and whatever stands on it, wherever the ground stands
// and however it is turned, and a grid not on its origin's lattice keeps working.
TEST(PhysicsWorldGround, GridGroundMeetsRaysWhereItsTrianglesAre) {
    const Pose placements[] = {Pose{}, Pose{Vec3(5, -2, 3), yawPitchRoll(30, 0, 0)}};
    for (const Pose& at : placements)
        for (float shift : {0.f, 3.f}) {
            PhysicsWorld grid, plain;
            ColliderId ground = kNoCollider;
            for (int k = 0; k < 2; ++k) {
                PhysicsWorld& w = k ? plain : grid;
                ground = w.addCollider(kStaticBody, bumpyGrid(k == 1, shift), at);
                // A rock on the ground and a body above it: nearer than the ground, they come first.
                w.addCollider(kStaticBody, ShapeDesc::box(Vec3(1.5f)), Pose{at.position + at.rotation * Vec3(2, 1, 2), at.rotation});
                BodyDesc d;
                d.useGravity = false;
                d.pose = Pose{at.position + at.rotation * Vec3(-3, 3, 4)};
                w.addCollider(w.createBody(d), ShapeDesc::sphere(1.f));
            }
            struct Ray {
                Vec3 from, dir;
                float reach;
            };
            std::vector<Ray> rays;
            for (int k = 0; k < 60; ++k) {
                const Vec3 over(-9.7f + 0.33f * k, 6, 8.9f - 0.29f * k);
                rays.push_back({over, Vec3(0, -1, 0), 40.f});                               // straight down
                rays.push_back({over, glm::normalize(Vec3(0.8f, -0.3f, -0.5f)), 40.f});     // slanting
                rays.push_back({over - Vec3(0, 12, 0), Vec3(0, 1, 0), 40.f});               // up from below
                rays.push_back({over - Vec3(0, 5.5f, 0), Vec3(0, -1, 0), 2.f});             // stops short, or not
                rays.push_back({Vec3(-14, 0.2f * k - 3, over.z), Vec3(1, 0, 0), 40.f});      // along x, from outside
                rays.push_back({Vec3(over.x, 0.8f, -14), glm::normalize(Vec3(0.1f, 0.02f, 1)), 40.f}); // grazing
            }
            rays.push_back({Vec3(0, 6, 0), Vec3(0, -1, 0), 40.f}); // on a corner shared by six triangles
            rays.push_back({Vec3(2, 6, 1), Vec3(0, -1, 0), 40.f}); // on a cell's border
            rays.push_back({Vec3(30, 6, 0), Vec3(0, -1, 0), 40.f}); // beside the grid
            int hits = 0;
            for (size_t k = 0; k < rays.size(); ++k) {
                const Vec3 from = at.position + at.rotation * (rays[k].from + Vec3(shift, 0, 0));
                const Vec3 dir = at.rotation * rays[k].dir;
                const auto a = grid.raycast(from, dir, rays[k].reach), b = plain.raycast(from, dir, rays[k].reach);
                ASSERT_EQ(a.has_value(), b.has_value()) << "ray " << k;
                if (!a) continue;
                ++hits;
                EXPECT_NEAR(a->distance, b->distance, 1e-3f) << "ray " << k;
                EXPECT_NEAR(glm::length(a->point - b->point), 0.f, 1e-3f) << "ray " << k;
                // On an edge two triangles meet the ray at the same point; either normal is right.
                const Vec3 local = glm::inverse(at.rotation) * (b->point - at.position) - Vec3(shift, 0, 0);
                const float u = local.x / 2 - std::floor(local.x / 2), v = local.z / 2 - std::floor(local.z / 2);
                const bool onEdge = std::min({u, 1 - u, v, 1 - v, std::abs(u - v)}) < 0.01f;
                if (b->collider != ground || !onEdge) {
                    EXPECT_GT(glm::dot(a->normal, b->normal), 0.9999f) << "ray " << k;
                }
                EXPECT_EQ(a->collider, b->collider) << "ray " << k;
                EXPECT_EQ(a->body, b->body) << "ray " << k;
            }
            EXPECT_GT(hits, int(rays.size()) / 2);
        }
}

// A look may take the ground for clear without walking it when a segment near its own was found
// clear by more than the ends have moved. Segments drifting from one found clear, low over the
// bumps and out past the grid's edge, must then miss the ground as a ray along them does.
TEST(PhysicsWorldGround, SegmentsNearOneFoundClearMissTheGroundToo) {
    const ShapeDesc desc = bumpyGrid(false);
    const auto grid = GroundGrid::of(desc.points, desc.indices);
    ASSERT_TRUE(grid);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1), part(0, 1);
    const auto groundAt = [&](float x, float z) {
        const auto hit = grid->raycast(Vec3(x, 20, z), Vec3(x, -20, z));
        return hit ? 20.f - 40.f * hit->fraction : 0.f;
    };
    // A step of at most `reach` in any direction.
    const auto shake = [&](float reach) { return Vec3(unit(rng), unit(rng), unit(rng)) * (reach / std::sqrt(3.f)); };
    int found = 0, near = 0, unsure = 0;
    for (int k = 0; k < 20000; ++k) {
        // Ends a few centimetres to a few metres over the ground, up to 8 m apart; some segments
        // reach past the grid.
        const float x0 = 11 * unit(rng), z0 = 11 * unit(rng), x1 = x0 + 4 * unit(rng), z1 = z0 + 4 * unit(rng);
        const Vec3 from(x0, groundAt(x0, z0) + std::pow(10.f, 2.f * part(rng) - 1.5f), z0);
        const Vec3 to(x1, groundAt(x1, z1) + std::pow(10.f, 2.f * part(rng) - 1.5f), z1);
        float at = 0.f, clearance = 0.f;
        const bool met = grid->meetsBy(from, to, 1.f, at, clearance);
        ASSERT_EQ(met, grid->raycast(from, to).has_value()) << "segment " << k;
        if (met) {
            EXPECT_EQ(clearance, -1.f) << "segment " << k;
        }
        if (clearance <= 0.f) {
            ++unsure;
            continue;
        }
        ++found;
        for (int m = 0; m < 20; ++m) {
            const float reach = clearance * (m < 10 ? part(rng) : 1.5f);
            const Vec3 a = from + shake(reach), b = to + shake(reach);
            if (!grid->staysClear(clearance, std::max(glm::length(a - from), glm::length(b - to)))) continue;
            ++near;
            ASSERT_FALSE(grid->raycast(a, b).has_value()) << "segment " << k << ", moved " << m;
        }
    }
    EXPECT_GT(found, 300);
    EXPECT_GT(near, 3000);
    EXPECT_GT(unsure, 300);
}

// Looks of one looker at one target drift low over a bumpy ground from frame to frame, now and
// then dipping into it or running off its edge: each must see the ground where the nearest hit
// does, wherever the ground stands, and after it has been moved.
TEST(PhysicsWorldGround, LooksDriftingOverTheGroundSeeItWhereRaysDo) {
    using Seen = Sight::Seen;
    for (const Pose& at : {Pose{}, Pose{Vec3(5, -2, 3), yawPitchRoll(30, 0, 0)}}) {
        PhysicsWorld w;
        const ColliderId ground = w.addCollider(kStaticBody, bumpyGrid(false), at);
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> unit(-1, 1), part(0, 1);
        Vec3 ends[2] = {Vec3(-8, 2, -8), Vec3(8, 2, 8)};
        int seen[2] = {0, 0};
        for (int k = 0; k < 6000; ++k) {
            if (k == 3000) w.setStaticColliderPose(ground, Pose{at.position + Vec3(0, 0.3f, 0), at.rotation});
            // Mostly small steps, now and then a long one; the heights wander over the bumps.
            const float step = k % 7 == 0 ? 0.6f : k % 3 == 0 ? 0.003f : 0.08f;
            for (Vec3& e : ends) {
                e += Vec3(unit(rng), unit(rng) - 0.02f * (e.y - 1.f), unit(rng)) * step;
                e = glm::clamp(e, Vec3(-11, -1.5f, -11), Vec3(11, 3.5f, 11));
            }
            const Vec3 from = at.position + at.rotation * ends[0], to = at.position + at.rotation * ends[1];
            const float length = glm::length(to - from);
            if (length < 1e-3f) continue;
            const Vec3 dir = (to - from) / length;
            for (float clearFrom : {length - 0.05f, INFINITY}) {
                const auto hit = w.raycast(from, dir, length);
                const bool clear = !hit || hit->distance >= clearFrom;
                ASSERT_EQ(w.look(from, dir, length, kStaticBody, kStaticBody, clearFrom).seen,
                          clear ? Seen::Clear : Seen::Blocked)
                    << "look " << k << " from (" << from.x << ", " << from.y << ", " << from.z << ")";
                ++seen[clear];
            }
        }
        EXPECT_GT(seen[0], 1000);
        EXPECT_GT(seen[1], 1000);
    }
}

// A spring's ray is short and mostly stays over one cell; some start on a cell's border or cross
// into the next cell, some start off the grid or run over its edge, some end a hair above the
// ground. Each must meet the ground where the plain mesh does.
TEST(PhysicsWorldGround, ShortRaysMeetTheGroundWhereItsTrianglesAre) {
    PhysicsWorld grid, plain;
    grid.addCollider(kStaticBody, bumpyGrid(false));
    plain.addCollider(kStaticBody, bumpyGrid(true));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1, 1), part(0, 1);
    int hits = 0, misses = 0;
    for (int k = 0; k < 3000; ++k) {
        // Over the whole grid and a little past its edges (it spans -10..10), on the cells'
        // borders (every 2 m) now and then.
        Vec3 over(11 * unit(rng), 0, 11 * unit(rng));
        if (k % 4 == 1) over.x = 2.f * std::round(over.x / 2);
        if (k % 4 == 2) over.z = 2.f * std::round(over.z / 2);
        const auto ground = plain.raycast(over + Vec3(0, 20, 0), Vec3(0, -1, 0), 40.f);
        const float height = ground ? ground->point.y : 0.f;
        const Vec3 from = over + Vec3(0, height + 0.05f + 0.6f * part(rng), 0);
        const Vec3 dir = glm::normalize(Vec3(0.4f * unit(rng), -1, 0.4f * unit(rng)));
        const float reach = 0.2f + 1.2f * part(rng);
        const auto a = grid.raycast(from, dir, reach), b = plain.raycast(from, dir, reach);
        ASSERT_EQ(a.has_value(), b.has_value()) << "ray " << k;
        if (!a) {
            ++misses;
            continue;
        }
        ++hits;
        // On a border a triangle of the next cell may count a hair past its edge: either is right.
        EXPECT_NEAR(a->distance, b->distance, 1e-3f) << "ray " << k;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 300);
}

} // namespace

namespace {

// Contacts take the triangles under a body from the grid's cells, not from the triangle tree:
// balls pushed across a bumpy grid must ride on its surface all the way, neither sinking into it
// where a cell was missed nor floating where a triangle was made up, as on the plain mesh.
TEST(PhysicsWorldGround, BallsRollOnAGridGroundAsOnThePlainMesh) {
    const Pose placements[] = {Pose{}, Pose{Vec3(5, -2, 3), yawPitchRoll(30, 0, 0)}};
    for (const Pose& at : placements)
        for (int k = 0; k < 2; ++k) {
            PhysicsWorld w;
            w.addCollider(kStaticBody, bumpyGrid(k == 1, 0.f, 0.4f), at);
            std::vector<std::pair<BodyId, float>> balls;
            for (int i = 0; i < 5; ++i) {
                BodyDesc d;
                d.pose = Pose{at.position + at.rotation * Vec3(-7.f + 2.7f * float(i), 3.f, -5.f + 1.9f * float(i))};
                d.linearDrag = 0.3f;
                const BodyId b = w.createBody(d);
                const float r = 0.3f + 0.1f * float(i);
                w.addCollider(b, ShapeDesc::sphere(r));
                balls.emplace_back(b, r);
            }
            // Pushed round in a slow circle, so they cross many cells and stay on the ground.
            int checks = 0;
            for (int s = 0; s < 200; ++s) {
                const float a = 0.03f * float(s);
                for (const auto& [b, r] : balls) w.addForce(b, at.rotation * Vec3(3 * std::cos(a), 0, 3 * std::sin(a)));
                w.step(kDt);
                if (s < 60 || s % 10) continue; // landed by then
                for (const auto& [b, r] : balls) {
                    const Vec3 centre = w.bodyPose(b).position, down = at.rotation * Vec3(0, -1, 0);
                    // The surface's nearest point may lie off the straight line down on a slope.
                    const auto under = w.raycast(centre, down, 5.f, b);
                    ASSERT_TRUE(under) << "ball " << b << " left the ground, step " << s << (k ? " (plain mesh)" : "");
                    EXPECT_GT(under->distance, r * 0.97f) << "ball " << b << " sank, step " << s;
                    EXPECT_LT(under->distance, r * 1.5f + 0.02f) << "ball " << b << " floats, step " << s;
                    ++checks;
                }
            }
            EXPECT_GT(checks, 50);
        }
}

} // namespace

namespace {

// Small map pieces (slabs, ramps, spires) are met by rays triangle by triangle rather than through
// Bullet's tree; the same piece with its triangles listed four times over is too big for that,
// so Bullet meets it. Rays from every side must find the same points on both, outside and in.
TEST(PhysicsWorldPieces, SmallPiecesMeetRaysAsBulletsTreeDoes) {
    const Mesh shapes[] = {Mesh::box(Vec3(4, 1.5f, 3)), Mesh::wedge(Vec3(3, 2, 6)), Mesh::cone(1.5f, 5, 7)};
    const Pose at{Vec3(2, 1, -3), yawPitchRoll(35, 10, -5)};
    for (const Mesh& m : shapes) {
        std::vector<std::uint32_t> fourTimes;
        for (int k = 0; k < 4; ++k) fourTimes.insert(fourTimes.end(), m.indices.begin(), m.indices.end());
        ASSERT_GT(fourTimes.size() / 3, 24u);
        PhysicsWorld small, big;
        const ColliderId a = small.addCollider(kStaticBody, ShapeDesc::mesh(m.positions, m.indices), at);
        const ColliderId b = big.addCollider(kStaticBody, ShapeDesc::mesh(m.positions, fourTimes), at);
        int hits = 0;
        for (int k = 0; k < 300; ++k) {
            const float u = 0.37f * float(k), v = 0.23f * float(k);
            const Vec3 dir = glm::normalize(Vec3(std::cos(u) * std::cos(v), std::sin(v), std::sin(u) * std::cos(v)));
            // From outside toward the piece, and from points inside it outward.
            const Vec3 from = k % 3 == 2 ? at.position + at.rotation * Vec3(0.3f * std::sin(u), 0.4f, 0.2f * std::cos(v))
                                         : at.position - dir * 12.f + Vec3(std::sin(3 * u), std::cos(2 * v), std::sin(v)) * 1.5f;
            const auto ha = small.raycast(from, dir, 30.f), hb = big.raycast(from, dir, 30.f);
            ASSERT_EQ(ha.has_value(), hb.has_value()) << "ray " << k;
            if (!ha) continue;
            ++hits;
            EXPECT_EQ(ha->collider, a);
            EXPECT_EQ(hb->collider, b);
            EXPECT_NEAR(ha->distance, hb->distance, 1e-4f) << "ray " << k;
            EXPECT_GT(glm::dot(ha->normal, hb->normal), 0.999f) << "ray " << k;
        }
        EXPECT_GT(hits, 100);
    }
}

// A look blocked by a larger piece (met through the piece's tree of boxes) tries the triangle
// that blocked it the frame before first. Looks drifting across a bumpy upright wall of 200
// triangles, and along its triangles' edges, must be blocked exactly where the nearest hit is.
TEST(PhysicsWorldPieces, LooksDriftingAcrossALargePieceAreBlockedWhereRaysAre) {
    using Seen = Sight::Seen;
    PhysicsWorld w;
    const Pose upright{Vec3(0, 10, 0), glm::angleAxis(glm::radians(90.f), Vec3(1, 0, 0))};
    w.addCollider(kStaticBody, bumpyGrid(true, 0.f, 0.4f), upright); // from z = -0.6 to 0.6 or so
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> unit(-1, 1);
    // One end on each side of the wall.
    Vec3 ends[2] = {Vec3(0, 10, -8), Vec3(0, 10, 8)};
    int seen[2] = {0, 0}; // blocked, clear
    for (int k = 0; k < 6000; ++k) {
        const float step = k % 9 == 0 ? 1.5f : k % 2 ? 0.01f : 0.15f;
        for (Vec3& e : ends) {
            e += Vec3(unit(rng), unit(rng), 0.2f * unit(rng)) * step;
            e = glm::clamp(e, Vec3(-14, -4, e.z < 0.f ? -9.f : 2.f), Vec3(14, 24, e.z < 0.f ? -2.f : 9.f));
        }
        Vec3 from = ends[0], to = ends[1];
        // Now and then both ends on one of the wall's cell borders, which its triangles share.
        if (k % 5 == 0) from.x = to.x = 2.f * std::round(from.x / 2);
        if (k % 5 == 1) from.y = to.y = 10.f + 2.f * std::round((from.y - 10.f) / 2);
        const float length = glm::length(to - from);
        const Vec3 dir = (to - from) / length;
        for (float clearFrom : {length - 0.05f, INFINITY}) {
            const auto hit = w.raycast(from, dir, length);
            const bool clear = !hit || hit->distance >= clearFrom;
            ASSERT_EQ(w.look(from, dir, length, kStaticBody, kStaticBody, clearFrom).seen, clear ? Seen::Clear : Seen::Blocked)
                << "look " << k << " from (" << from.x << ", " << from.y << ", " << from.z << ")";
            ++seen[clear];
        }
    }
    EXPECT_GT(seen[0], 3000);
    EXPECT_GT(seen[1], 1000);
}

} // namespace

namespace {

// Every bit of the two answers, so that a seeded battle replays the same whichever way it asks.
void expectSameBits(const std::optional<RayHit>& a, const std::optional<RayHit>& b, const std::string& what) {
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (!a) return;
    const auto bits = [](const RayHit& h) {
        return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(h.point.x),  std::bit_cast<std::uint32_t>(h.point.y),
                                          std::bit_cast<std::uint32_t>(h.point.z),  std::bit_cast<std::uint32_t>(h.normal.x),
                                          std::bit_cast<std::uint32_t>(h.normal.y), std::bit_cast<std::uint32_t>(h.normal.z),
                                          std::bit_cast<std::uint32_t>(h.distance), h.collider, h.body,
                                          std::uint32_t(h.colliderTag), std::uint32_t(h.bodyTag)};
    };
    EXPECT_EQ(bits(*a), bits(*b)) << what;
}

// A vehicle's springs ask for their four rays at once. On a bumpy grid ground with small pieces,
// boxes and a crowded heap of slabs on it, and other bodies beside and under the vehicle, every
// batch must answer each ray exactly as a ray asked alone does, wherever the vehicle stands and
// however it leans, for short rays, long ones, rays far apart and rays that cannot look.
TEST(PhysicsWorldBatch, RaysAskedTogetherAnswerAsEachAloneBitForBit) {
    PhysicsWorld w;
    w.addCollider(kStaticBody, bumpyGrid(false, 0.f, 0.5f), {}, false, 0.6f, 1);
    w.addCollider(kStaticBody, ShapeDesc::mesh(Mesh::wedge(Vec3(3, 1, 4)).positions, Mesh::wedge(Vec3(3, 1, 4)).indices),
                  Pose{Vec3(3, 1, -2), yawPitchRoll(20, 0, 0)}, false, 0.6f, 2);
    w.addCollider(kStaticBody, ShapeDesc::mesh(Mesh::box(Vec3(2, 1, 2)).positions, Mesh::box(Vec3(2, 1, 2)).indices),
                  Pose{Vec3(-4, 1.2f, 3)}, false, 0.6f, 3);
    w.addCollider(kStaticBody, ShapeDesc::box(Vec3(1, 0.4f, 1)), Pose{Vec3(0, 1.5f, 5), yawPitchRoll(30, 5, 0)}, false, 0.6f, 4);
    for (int i = 0; i < 20; ++i) // a heap of thin slabs at one spot: more than a short ray takes from its cells
        w.addCollider(kStaticBody, ShapeDesc::box(Vec3(1.2f, 0.05f, 1.2f)), Pose{Vec3(-5, 1.f + 0.12f * float(i), -5)}, false,
                      0.6f, std::uint64_t(10 + i));
    BodyDesc still;
    still.useGravity = false;
    still.userTag = 7;
    const BodyId vehicle = w.createBody(still);
    for (const Vec3 at : {Vec3(-1, -0.3f, -1.5f), Vec3(1, -0.3f, -1.5f), Vec3(-1, -0.3f, 1.5f), Vec3(1, -0.3f, 1.5f)})
        w.addCollider(vehicle, ShapeDesc::sphere(0.3f), Pose{at});
    w.addCollider(vehicle, ShapeDesc::box(Vec3(1.2f, 0.4f, 2)), Pose{Vec3(0, 0.2f, 0)});
    std::vector<BodyId> others;
    for (int i = 0; i < 6; ++i) {
        still.userTag = std::uint64_t(20 + i);
        others.push_back(w.createBody(still));
        w.addCollider(others.back(), i % 2 ? ShapeDesc::sphere(0.5f) : ShapeDesc::box(Vec3(0.6f, 0.3f, 0.8f)));
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-9, 9), unit(-1, 1), part(0, 1);
    const Vec3 corners[] = {Vec3(-1, -0.3f, -1.5f), Vec3(1, -0.3f, -1.5f), Vec3(-1, -0.3f, 1.5f), Vec3(1, -0.3f, 1.5f)};
    int hits = 0, bodyHits = 0;
    for (int k = 0; k < 600; ++k) {
        const Pose pose{Vec3(k % 7 == 0 ? -5 + unit(rng) : at(rng), 1.2f + 2 * part(rng), k % 7 == 0 ? -5 + unit(rng) : at(rng)),
                        yawPitchRoll(360 * part(rng), 25 * unit(rng), 25 * unit(rng))};
        w.setBodyPose(vehicle, pose);
        // The others stand round it and now and then right under one of its ends.
        for (std::size_t i = 0; i < others.size(); ++i) {
            const Vec3 near = pose.position + Vec3(3 * unit(rng), -1.2f * part(rng), 3 * unit(rng));
            w.setBodyPose(others[i], Pose{i == 0 ? pose.position + pose.rotation * corners[k % 4] - Vec3(0, 1, 0) : near});
        }
        const Vec3 down = pose.rotation * Vec3(0, -1, 0) * (k % 5 == 0 ? 2.5f : 1.f); // not always of unit length
        std::vector<RayStart> rays;
        for (const Vec3& c : corners) rays.push_back({pose.position + pose.rotation * c, 0.3f + 1.5f * part(rng)});
        if (k % 6 == 1) rays[1].maxDistance = 40.f;                       // a long one among them
        if (k % 6 == 2) rays[2].origin += Vec3(12, 0, -9);                // one far from the rest
        if (k % 6 == 3) rays[3].maxDistance = k % 12 == 3 ? 0.f : NAN;    // one that does not look
        if (k % 6 == 4) rays.resize(1);                                   // the hover's look down alone
        std::vector<std::optional<RayHit>> together(rays.size());
        w.raycasts(rays, down, vehicle, together);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const auto alone = w.raycast(rays[i].origin, down, rays[i].maxDistance, vehicle);
            expectSameBits(together[i], alone, "case " + std::to_string(k) + " ray " + std::to_string(i));
            hits += alone.has_value();
            bodyHits += alone && alone->body != kStaticBody;
        }
    }
    EXPECT_GT(hits, 500); // most rays, and many that meet a body rather than the map
    EXPECT_GT(bodyHits, 50);
}

} // namespace
