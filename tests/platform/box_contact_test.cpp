// A box against a map piece's triangles: which triangles can be passed over, and that the
// contacts come out as the physics library's own convex-against-mesh algorithm makes them.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/box_contact.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_shape_builder.hpp"

using engine::physics_detail::boxClearOfTriangle;

namespace {

TEST(BoxContact, ATriangleIsPassedOverOnlyWhenSomeAxisPartsItFromTheBox)
{
    struct Case {
        const char* name;
        btVector3 v[3];
        bool clear;
    };
    const btVector3 centre(0, 0, 0), half(1, 1, 1);
    const btScalar reach = 0.05f;
    const Case cases[] = {
        {"flat, above the box", {btVector3(-3, 1.2f, -3), btVector3(3, 1.2f, -3), btVector3(0, 1.2f, 3)}, true},
        {"flat, just within reach above", {btVector3(-3, 1.04f, -3), btVector3(3, 1.04f, -3), btVector3(0, 1.04f, 3)}, false},
        {"through the box", {btVector3(-3, 0, -3), btVector3(3, 0, -3), btVector3(0, 0, 3)}, false},
        // Its plane cuts the box, but the whole triangle stands off to one side of it.
        {"in the box's middle plane, beside it", {btVector3(1.5f, 0, -3), btVector3(4, 0, -3), btVector3(2, 0, 3)}, true},
        // Past the box's upright edge, its plane through the box: no face of the box nor the
        // triangle's plane parts them, the triangle's edge crossed with the box's upright does.
        {"past an edge, leaning over it", {btVector3(2, 1, -0.5f), btVector3(1, 2, 0.5f), btVector3(1.45f, 0.95f, 0.2f)}, true},
        {"a corner of it in the box", {btVector3(0.9f, 0.9f, 0.9f), btVector3(4, 1, 1), btVector3(1, 4, 1)}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(boxClearOfTriangle(centre, btMatrix3x3::getIdentity(), half, c.v, reach), c.clear) << c.name;
    // Turned a quarter round, a long flat box reaches where the unturned one does not.
    const btVector3 flat(3, 0.2f, 0.2f), beside[3] = {btVector3(-0.5f, 0, 2), btVector3(0.5f, 0, 2), btVector3(0, 1, 2)};
    EXPECT_TRUE(boxClearOfTriangle(centre, btMatrix3x3::getIdentity(), flat, beside, reach));
    EXPECT_FALSE(boxClearOfTriangle(centre, btMatrix3x3(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)), flat, beside, reach));
}

// Collects the nearest point the library's convex test reports.
struct Nearest : btDiscreteCollisionDetectorInterface::Result {
    btScalar depth = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar d) override { depth = std::min(depth, d); }
};

// A triangle passed over must be one the library's convex test finds no contact with, as that
// test runs for a box and a triangle in a contact pass; a miss here would drop a real contact.
TEST(BoxContact, APassedOverTriangleIsOneTheLibraryFindsNoContactWith)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-2.5f, 2.5f), size(0.05f, 1.5f), unit(-1.f, 1.f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depthSolver;
    const btScalar threshold = 0.06f, reach = threshold + 0.01f;
    int cleared = 0, touching = 0;
    for (int k = 0; k < 20000; ++k) {
        btBoxShape box(btVector3(size(rng), size(rng), size(rng)));
        btVector3 v[3];
        for (btVector3& p : v) p = btVector3(at(rng), at(rng), at(rng));
        btTriangleShape triangle(v[0], v[1], v[2]);
        triangle.setMargin(0);
        btQuaternion turn(unit(rng), unit(rng), unit(rng), unit(rng));
        if (turn.length2() < 1e-3f) continue;
        turn.normalize();
        const btTransform boxAt(turn, btVector3(at(rng), at(rng), at(rng)) * 0.5f);

        btGjkPairDetector gjk(&box, &triangle, &simplex, &depthSolver);
        btGjkPairDetector::ClosestPointInput input;
        const btScalar most = box.getMargin() + triangle.getMargin() + threshold;
        input.m_maximumDistanceSquared = most * most;
        input.m_transformA = boxAt;
        input.m_transformB.setIdentity();
        Nearest found;
        gjk.getClosestPoints(input, found, nullptr);
        const bool contact = found.depth <= threshold;
        touching += contact;
        if (!boxClearOfTriangle(boxAt.getOrigin(), boxAt.getBasis(), box.getHalfExtentsWithMargin(), v, reach)) continue;
        ++cleared;
        ASSERT_FALSE(contact) << "case " << k << ": passed over a triangle the library meets at depth " << found.depth;
    }
    EXPECT_GT(cleared, 2000);  // the cases reach the pass-over often,
    EXPECT_GT(touching, 2000); // and contacts too, not only misses
}

struct Point {
    float a[3], b[3], normal[3], distance;
    int life, part, index;
};

std::vector<Point> pointsOf(const btPersistentManifold& m)
{
    std::vector<Point> out;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        Point q{};
        for (int k = 0; k < 3; ++k) {
            q.a[k] = p.m_positionWorldOnA[k];
            q.b[k] = p.m_positionWorldOnB[k];
            q.normal[k] = p.m_normalWorldOnB[k];
        }
        q.distance = p.getDistance();
        q.life = p.getLifeTime();
        q.part = p.m_partId1;
        q.index = p.m_index1;
        out.push_back(q);
    }
    return out;
}

// A box sliding over, against and into a rock, step by step, through the library's algorithm and
// through ours side by side: the manifolds must agree bit for bit at every step, or vehicles
// touching map pieces would ride differently from before.
TEST(BoxContact, ContactsComeOutAsTheLibrarysOwnAlgorithmMakesThem)
{
    engine::Mesh rock = engine::Mesh::sphere(1.5f, 9, 6);
    std::mt19937 bumps(3);
    for (engine::Vec3& p : rock.positions) p *= std::uniform_real_distribution<float>(0.8f, 1.2f)(bumps);
    std::string problem;
    const engine::BuiltShape built = engine::PhysicsShapeBuilder::build(engine::ShapeDesc::mesh(rock.positions, rock.indices), false, problem);
    ASSERT_TRUE(built.shape) << problem;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btCollisionObject rockObject, boxObject;
    rockObject.setCollisionShape(built.shape.get());
    rockObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(2, 0, -1)));
    btBoxShape box(btVector3(1.2f, 0.4f, 0.7f));
    boxObject.setCollisionShape(&box);
    btDispatcherInfo info;

    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    int met = 0;
    for (int run = 0; run < 40; ++run) {
        btVector3 from(2 + 4 * unit(rng), 2 * unit(rng), -1 + 4 * unit(rng));
        const btVector3 step = (btVector3(2, 0, -1) - from) * 0.04f + btVector3(unit(rng), unit(rng), unit(rng)) * 0.02f;
        btQuaternion turn(btVector3(unit(rng), unit(rng), unit(rng)).normalized(), 3 * unit(rng));
        const btQuaternion spin(btVector3(0, 1, 0), 0.05f * unit(rng));
        boxObject.setWorldTransform(btTransform(turn, from));
        const btCollisionObjectWrapper boxWrap(nullptr, &box, &boxObject, boxObject.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper rockWrap(nullptr, built.shape.get(), &rockObject, rockObject.getWorldTransform(), -1, -1);
        btCollisionAlgorithm* theirs = dispatcher.findAlgorithm(&boxWrap, &rockWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btCollisionAlgorithm* ours = engine::physics_detail::newBoxOnMesh(dispatcher, &boxWrap, &rockWrap);
        for (int s = 0; s < 50; ++s) {
            from += step;
            turn = spin * turn;
            boxObject.setWorldTransform(btTransform(turn, from));
            btManifoldArray lists[2];
            btCollisionAlgorithm* both[2] = {theirs, ours};
            for (int i = 0; i < 2; ++i) {
                btManifoldResult result(&boxWrap, &rockWrap);
                both[i]->processCollision(&boxWrap, &rockWrap, info, &result);
                both[i]->getAllContactManifolds(lists[i]);
            }
            ASSERT_EQ(lists[0].size(), 1);
            ASSERT_EQ(lists[1].size(), 1);
            const std::vector<Point> want = pointsOf(*lists[0][0]), got = pointsOf(*lists[1][0]);
            ASSERT_EQ(got.size(), want.size()) << "run " << run << " step " << s;
            ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(Point)), 0) << "run " << run << " step " << s;
            met += !want.empty();
        }
        for (btCollisionAlgorithm* a : {theirs, ours}) {
            a->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(a);
        }
    }
    EXPECT_GT(met, 200); // the box rests against the rock in many steps, not only misses it
}

} // namespace
