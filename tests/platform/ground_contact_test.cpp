// A ball against one triangle of the ground: where the contact is, which way it points, how deep;
// and the triangles a small map piece hands to contacts.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ground_contact.hpp"
#include "platform/ground_grid.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_shape_builder.hpp"

using engine::physics_detail::BallContact;
using engine::physics_detail::ballMeetsTriangle;

namespace {

constexpr btScalar kRadius = 0.5f, kThreshold = 0.02f;
const btVector3 kTriangle[3] = {btVector3(0, 0, 0), btVector3(2, 0, 0), btVector3(0, 0, 2)};

void expectNear(const btVector3& got, const btVector3& want, const char* what, const char* name)
{
    EXPECT_NEAR(got.distance(want), 0, 1e-5f) << name << ": " << what << " (" << got.x() << ", " << got.y() << ", "
                                              << got.z() << ")";
}

TEST(GroundContact, ABallMeetsTheFaceTheNearestEdgeOrCornerOrNothing)
{
    struct Case {
        const char* name;
        btVector3 centre;
        std::optional<BallContact> want;
    };
    const float s = std::sqrt(0.18f);
    const Case cases[] = {
        {"over the face", btVector3(0.5f, 0.3f, 0.5f), BallContact{btVector3(0.5f, 0, 0.5f), btVector3(0, 1, 0), -0.2f}},
        // A ground triangle faces both ways: a ball under it is pushed down.
        {"under the face", btVector3(0.5f, -0.3f, 0.5f), BallContact{btVector3(0.5f, 0, 0.5f), btVector3(0, -1, 0), -0.2f}},
        {"beside an edge", btVector3(1, 0.3f, -0.3f), BallContact{btVector3(1, 0, 0), btVector3(0, 0.3f, -0.3f) / s, s - kRadius}},
        {"past a corner", btVector3(2.3f, 0, -0.3f), BallContact{btVector3(2, 0, 0), btVector3(0.3f, 0, -0.3f) / s, s - kRadius}},
        {"within the threshold, not yet touching", btVector3(0.5f, 0.51f, 0.5f),
         BallContact{btVector3(0.5f, 0, 0.5f), btVector3(0, 1, 0), 0.01f}},
        {"beyond the threshold", btVector3(0.5f, 0.53f, 0.5f), std::nullopt},
        {"in the triangle's plane, out of reach of its edges", btVector3(1, 0, -0.6f), std::nullopt},
    };
    for (const Case& c : cases) {
        BallContact got;
        const bool met = ballMeetsTriangle(c.centre, kRadius, kThreshold, kTriangle, got);
        ASSERT_EQ(met, c.want.has_value()) << c.name;
        if (!met) continue;
        expectNear(got.point, c.want->point, "point", c.name);
        expectNear(got.normal, c.want->normal, "normal", c.name);
        EXPECT_NEAR(got.depth, c.want->depth, 1e-5f) << c.name;
    }
    // A centre right on the face still gets a normal out of it, and the whole radius deep.
    BallContact on;
    ASSERT_TRUE(ballMeetsTriangle(btVector3(0.5f, 0, 0.5f), kRadius, kThreshold, kTriangle, on));
    EXPECT_NEAR(std::abs(on.normal.y()), 1, 1e-6f);
    EXPECT_NEAR(on.depth, -kRadius, 1e-6f);
    // A triangle with no area is never met.
    const btVector3 flat[3] = {btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(2, 0, 0)};
    EXPECT_FALSE(ballMeetsTriangle(btVector3(1, 0.1f, 0), kRadius, kThreshold, flat, on));
}

// The ground's contacts must come out as the physics library's own ball-triangle test makes
// them, or balls on the grid ground would ride differently from balls on any other mesh.
TEST(GroundContact, AgreesWithThePhysicsLibrarysBallAgainstTriangle)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-1.5f, 1.5f), size(0.1f, 1.2f);
    int met = 0;
    for (int k = 0; k < 2000; ++k) {
        btVector3 v[3];
        for (btVector3& p : v) p = btVector3(at(rng), 0.4f * at(rng), at(rng));
        const btVector3 centre(at(rng), at(rng), at(rng));
        const btScalar radius = size(rng);
        btSphereShape sphere(radius);
        btTriangleShape triangle(v[0], v[1], v[2]);
        SphereTriangleDetector detector(&sphere, &triangle, kThreshold);
        btVector3 point, normal;
        btScalar depth = 0, toi = 1;
        const bool want = detector.collide(centre, point, normal, depth, toi, kThreshold);
        BallContact got;
        ASSERT_EQ(ballMeetsTriangle(centre, radius, kThreshold, v, got), want) << "case " << k;
        if (!want) continue;
        ++met;
        expectNear(got.point, point, "point", "random case");
        expectNear(got.normal, normal, "normal", "random case");
        EXPECT_NEAR(got.depth, depth, 1e-5f) << "case " << k;
    }
    EXPECT_GT(met, 200); // the cases reach faces, edges and corners, not only misses
}

// What a contact takes from a mesh: the triangles whose box meets the box it asked with (every
// caller in the physics library drops the others), in the order handed over, bit for bit.
struct Taken : btTriangleCallback {
    btVector3 low, high;
    int handed = 0;
    std::vector<float> seen;
    void processTriangle(btVector3* corners, int part, int index) override
    {
        ++handed;
        if (!TestTriangleAgainstAabb2(corners, low, high)) return;
        seen.insert(seen.end(), {float(part), float(index)});
        for (int k = 0; k < 3; ++k) seen.insert(seen.end(), {corners[k].x(), corners[k].y(), corners[k].z()});
    }
};

// Small map pieces answer contacts from a list of their triangles, not from the physics library's
// tree: every box near, inside, across or beside a piece must get what the tree gives, in the
// tree's order, or bodies touching two of a rock's faces at once would ride differently.
TEST(GroundContact, SmallPiecesHandOverTheTrianglesTheTreeWould)
{
    engine::Mesh rock = engine::Mesh::sphere(1.5f, 9, 6);
    std::mt19937 bumps(3);
    for (engine::Vec3& p : rock.positions) p *= std::uniform_real_distribution<float>(0.8f, 1.2f)(bumps);
    const engine::Mesh pieces[] = {rock, engine::Mesh::box(engine::Vec3(4, 1.5f, 3)), engine::Mesh::wedge(engine::Vec3(3, 2, 6))};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-4.f, 4.f), size(0.05f, 2.5f);
    for (const engine::Mesh& m : pieces) {
        std::string problem;
        const engine::BuiltShape built =
            engine::PhysicsShapeBuilder::build(engine::ShapeDesc::mesh(m.positions, m.indices), false, problem);
        ASSERT_TRUE(built.shape) << problem;
        auto& shape = static_cast<btBvhTriangleMeshShape&>(*built.shape);
        int handedList = 0, handedTree = 0, met = 0;
        for (int k = 0; k < 3000; ++k) {
            const btVector3 centre(at(rng), at(rng), at(rng)), half(size(rng), size(rng), size(rng));
            Taken list, tree;
            list.low = tree.low = centre - half;
            list.high = tree.high = centre + half;
            shape.processAllTriangles(&list, list.low, list.high);
            shape.btBvhTriangleMeshShape::processAllTriangles(&tree, tree.low, tree.high);
            ASSERT_EQ(list.seen.size(), tree.seen.size()) << "box " << k;
            ASSERT_EQ(std::memcmp(list.seen.data(), tree.seen.data(), list.seen.size() * sizeof(float)), 0) << "box " << k;
            handedList += list.handed;
            handedTree += tree.handed;
            met += !list.seen.empty();
        }
        EXPECT_GT(met, 300); // boxes meet the piece often, not only miss it
        EXPECT_LT(handedList, handedTree); // the list, not the tree, answered
    }
}

// Every number of a contact point the solver and the friction lookups read.
std::vector<float> pointsOf(const btManifoldArray& lists)
{
    std::vector<float> out;
    for (int m = 0; m < lists.size(); ++m) {
        out.push_back(float(lists[m]->getNumContacts()));
        for (int i = 0; i < lists[m]->getNumContacts(); ++i) {
            const btManifoldPoint& p = lists[m]->getContactPoint(i);
            for (int k = 0; k < 3; ++k)
                out.insert(out.end(), {p.m_localPointA[k], p.m_localPointB[k], p.m_positionWorldOnB[k], p.m_normalWorldOnB[k]});
            out.insert(out.end(), {p.getDistance(), float(p.getLifeTime()), float(p.m_partId0), float(p.m_index0),
                                   float(p.m_partId1), float(p.m_index1)});
        }
    }
    return out;
}

// A vehicle-like body (four balls under a box) driven over bumpy ground and into a rock, step by
// step, through the physics library's own algorithms and through ours side by side: the contact
// lists must agree bit for bit at every step, down to which part and triangle each point joins,
// or vehicles would ride (and grip, by part) differently.
TEST(GroundContact, ABodysContactsComeOutAsThePhysicsLibrarysOwn)
{
    const engine::Mesh ground = engine::Mesh::heightfield(40, 40, 20, 20, [](float x, float z) {
        return 0.4f * std::sin(0.7f * x) * std::cos(0.5f * z);
    });
    const std::optional<engine::GroundGrid> grid = engine::GroundGrid::of(ground.positions, ground.indices);
    ASSERT_TRUE(grid);
    engine::Mesh rock = engine::Mesh::sphere(1.5f, 9, 6);
    std::string problem;
    const engine::BuiltShape groundShape =
        engine::PhysicsShapeBuilder::build(engine::ShapeDesc::mesh(ground.positions, ground.indices), false, problem, &*grid);
    const engine::BuiltShape rockShape = engine::PhysicsShapeBuilder::build(engine::ShapeDesc::mesh(rock.positions, rock.indices), false, problem);
    ASSERT_TRUE(groundShape.shape && rockShape.shape) << problem;

    btSphereShape ball(0.35f);
    btBoxShape hull(btVector3(1.f, 0.3f, 1.6f));
    btCompoundShape body;
    for (const btVector3& at : {btVector3(-0.9f, -0.5f, 1.3f), btVector3(0.9f, -0.5f, 1.3f), btVector3(-0.9f, -0.5f, -1.3f),
                                btVector3(0.9f, -0.5f, -1.3f)})
        body.addChildShape(btTransform(btQuaternion::getIdentity(), at), &ball);
    body.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.2f), btVector3(0, 0, 0)), &hull);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher theirs(&config), ours(&config);
    engine::physics_detail::GroundContacts contacts(config);
    contacts.install(ours);
    btCollisionObject bodyObject, groundObject, rockObject;
    bodyObject.setCollisionShape(&body);
    groundObject.setCollisionShape(groundShape.shape.get());
    rockObject.setCollisionShape(rockShape.shape.get());
    rockObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(6, 0.2f, 1)));
    btDispatcherInfo info;

    struct Pair {
        btCollisionObject* mesh;
        btCollisionAlgorithm* algorithm[2];
    };
    Pair pairs[2] = {{&groundObject, {}}, {&rockObject, {}}};
    btVector3 at(-8, 0.9f, 0.5f);
    btQuaternion turn(btVector3(0, 1, 0), 0.1f);
    int touching[2] = {0, 0};
    for (int s = 0; s < 240; ++s) {
        // Along the ground, up onto the rock's flank, tipping and turning as it goes.
        at += btVector3(0.06f, 0.004f * std::sin(0.2f * float(s)), 0.01f);
        turn = btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.01f) * turn;
        bodyObject.setWorldTransform(btTransform(turn, at));
        const btCollisionObjectWrapper bodyWrap(nullptr, &body, &bodyObject, bodyObject.getWorldTransform(), -1, -1);
        for (int k = 0; k < 2; ++k) {
            Pair& pair = pairs[k];
            const btCollisionObjectWrapper meshWrap(nullptr, pair.mesh->getCollisionShape(), pair.mesh, pair.mesh->getWorldTransform(), -1, -1);
            btCollisionDispatcher* both[2] = {&theirs, &ours};
            btManifoldArray lists[2];
            for (int i = 0; i < 2; ++i) {
                if (!pair.algorithm[i]) pair.algorithm[i] = both[i]->findAlgorithm(&bodyWrap, &meshWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
                btManifoldResult result(&bodyWrap, &meshWrap);
                pair.algorithm[i]->processCollision(&bodyWrap, &meshWrap, info, &result);
                pair.algorithm[i]->getAllContactManifolds(lists[i]);
            }
            const std::vector<float> want = pointsOf(lists[0]), got = pointsOf(lists[1]);
            ASSERT_EQ(got.size(), want.size()) << "mesh " << k << " step " << s;
            ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0) << "mesh " << k << " step " << s;
            touching[k] += want.size() > std::size_t(lists[0].size());
        }
    }
    for (Pair& pair : pairs)
        for (int i = 0; i < 2; ++i) {
            pair.algorithm[i]->~btCollisionAlgorithm();
            (i ? ours : theirs).freeCollisionAlgorithm(pair.algorithm[i]);
        }
    EXPECT_GT(touching[0], 100); // it rides on the ground much of the way
    EXPECT_GT(touching[1], 20);  // and leans on the rock for a while
}

} // namespace
