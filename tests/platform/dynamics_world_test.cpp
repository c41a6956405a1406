// The dynamics world's own passes over the broadphase boxes, the islands, the kinematic motions
// and the swept contacts must leave everything as the library's passes do, bit for bit and in
// the same order, or every seeded battle would play out differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "platform/body_shape.hpp"
#include "platform/dynamics_world.hpp"

using engine::physics_detail::BodyShape;
using engine::physics_detail::Dispatcher;
using engine::physics_detail::DynamicsWorld;

namespace {

constexpr float kStep = 1.f / 60.f;

// A small battle ground: resting map pieces, vehicles of a hull and wheels dropped on it and
// driven into each other, a kinematic platform swept round, a trigger riding on a vehicle.
struct Rig {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    // Holds each shape, the hulls' children included, while bodies and hulls keep plain pointers
    // to them. Declared before objects, it outlives them. Index 0 is the ground's box and index 1
    // the rock's, which frame() uses for the late piece.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects; // each one's index is its user index
    btRigidBody* platform = nullptr;
    btGhostObject* trigger = nullptr;
    btRigidBody* carrier = nullptr;

    // Two rigs to be compared must be built by the same calls in the same order, since indices,
    // broadphase entries and pairs follow from it. Objects come out as 0 the ground, 1 to 30 the
    // rocks, 31 to 34 the vehicles, 35 the platform, 36 the trigger and, when swept, 37 the shot.
    explicit Rig(bool library, bool swept) {
        world.libraryPasses = library;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        // Without this callback a btGhostObject is not told of its overlaps, and the count
        // compared in expectSame would stay at zero in both rigs.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        btCollisionShape* ground = shape(std::make_unique<btBoxShape>(btVector3(40, 1, 40)));
        addPiece(ground, btVector3(0, -1, 0));
        btCollisionShape* rock = shape(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        for (int i = 0; i < 30; ++i) addPiece(rock, btVector3(-30.f + 2.f * i, 0.4f, i % 2 ? 25.f : -25.f));
        // Starts at x = -6, -2, 2 and 6 with speeds of 3, -3, 3 and -3 along x, so the first two
        // close on each other, and so do the last two.
        for (int i = 0; i < 4; ++i) {
            btRigidBody* v = addVehicle(btVector3(-6.f + 4.f * i, 1.5f + 0.5f * i, 0.f), btVector3(i % 2 ? -3.f : 3.f, 0, 0.5f));
            if (i == 1) carrier = v;
        }
        auto slab = std::make_unique<btRigidBody>(0.f, nullptr, shape(std::make_unique<btBoxShape>(btVector3(2, 0.2f, 2))));
        slab->setCollisionFlags(slab->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Set before the body is added: having no mass it also counts as static, and Bullet's
        // addRigidBody puts static bodies to sleep. This state is not overwritten by that, so the
        // platform's motion is still taken in each step.
        slab->setActivationState(DISABLE_DEACTIVATION);
        slab->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 8)));
        platform = slab.get();
        // A pair forms only when each side's mask takes the other's group. The platform (2) meets
        // the vehicles and the shot (1) and the trigger (8). Map pieces (4) meet only group 1
        // here, so they never pair with each other, the platform or the trigger.
        addBody(std::move(slab), 2, 1 | 8);
        auto ghost = std::make_unique<btGhostObject>();
        ghost->setCollisionShape(shape(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 1.5f))));
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setWorldTransform(carrier->getWorldTransform());
        trigger = ghost.get();
        add(std::move(ghost), 8, -1);
        if (swept) {
            auto shot = std::make_unique<btRigidBody>(0.5f, nullptr, shape(std::make_unique<btSphereShape>(0.1f)));
            shot->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-20, 0.6f, 0)));
            // 90 m/s is 1.5 m in a step, fifteen times the sphere's radius and far over the motion
            // threshold set next, so the shot's motion is swept.
            shot->setLinearVelocity(btVector3(90, 0, 0));
            shot->setCcdMotionThreshold(0.05f);
            shot->setCcdSweptSphereRadius(0.1f);
            addBody(std::move(shot), 1, -1);
        }
    }
    // Members go in reverse order, objects before the world, so the world has to let go of them
    // first. One already taken out, like the vehicle of frame 130, has no broadphase handle and is
    // passed over.
    ~Rig() {
        for (auto& o : objects)
            if (o && o->getBroadphaseHandle()) world.removeCollisionObject(o.get());
    }

    btCollisionShape* shape(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }
    void add(std::unique_ptr<btCollisionObject> o, int group, int mask) {
        o->setUserIndex(int(objects.size()));
        world.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
    }
    void addBody(std::unique_ptr<btRigidBody> b, int group, int mask) {
        b->setUserIndex(int(objects.size()));
        world.addRigidBody(b.get(), group, mask);
        objects.push_back(std::move(b));
    }
    void addPiece(btCollisionShape* s, const btVector3& at) {
        auto piece = std::make_unique<btCollisionObject>();
        piece->setCollisionShape(s);
        piece->setCollisionFlags(piece->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        piece->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        btCollisionObject* raw = piece.get();
        add(std::move(piece), 4, 1 | 16);
        raw->setActivationState(ISLAND_SLEEPING);
        world.refreshBox(raw);
    }
    // Child 0 is the hull's box, the one frame() turns, and 1 to 4 are the wheels. The heading is
    // 0.3 rad for each metre of x, so a vehicle at x = -6 starts turned by -1.8 rad.
    btRigidBody* addVehicle(const btVector3& at, const btVector3& velocity) {
        auto* hull = static_cast<BodyShape*>(shape(std::make_unique<BodyShape>()));
        hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), shape(std::make_unique<btBoxShape>(btVector3(1, 0.3f, 1.5f))));
        for (int k = 0; k < 4; ++k)
            hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(k % 2 ? 0.9f : -0.9f, 0, k < 2 ? 1.2f : -1.2f)),
                                shape(std::make_unique<btSphereShape>(0.3f)));
        btVector3 inertia;
        hull->calculateLocalInertia(10.f, inertia);
        auto b = std::make_unique<btRigidBody>(10.f, nullptr, hull, inertia);
        b->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f * at.x()), at));
        // setWorldTransform leaves the interpolation transform at the identity the body was built
        // with. Bullet can stretch a moving body's box over that transform too, so without this
        // line the first box could reach to the origin.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setLinearVelocity(velocity);
        btRigidBody* raw = b.get();
        addBody(std::move(b), 1, -1);
        return raw;
    }

    // One frame as the game runs it: the moves by hand, the step, the boxes and pairs after it.
    void frame(int n) {
        const float turn = 0.05f * float(n);
        platform->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), turn), btVector3(3 * std::sin(turn), 0.2f, 8)));
        world.refreshBox(platform);
        if (n % 40 == 0) { // a turret on a hull turns, and the hull is set down by hand
            auto* hull = static_cast<BodyShape*>(carrier->getCollisionShape());
            hull->moveChild(0, btTransform(btQuaternion(btVector3(0, 1, 0), turn), btVector3(0, 0.3f, 0)));
            btTransform at = carrier->getWorldTransform();
            at.getOrigin() += btVector3(0, 0.2f, 0);
            carrier->setWorldTransform(at);
            carrier->setInterpolationWorldTransform(at);
            carrier->activate(true);
            world.refreshBox(carrier);
        }
        if (n == 90) addVehicle(btVector3(10, 2, 3), btVector3(-4, 0, 0));
        // Only the world lets go of it: the object stays in the list, so the indices of the others
        // still hold, and its null broadphase handle marks it as gone.
        if (n == 130) world.removeRigidBody(static_cast<btRigidBody*>(objects[31].get())); // the first vehicle leaves
        if (n == 150) addPiece(shapes[1].get(), btVector3(5, 0.4f, -6));
        // With no substeps allowed, Bullet takes the whole time as a single step, so each frame is
        // exactly one step.
        world.stepSimulation(kStep, 0, kStep);
        trigger->setWorldTransform(carrier->getWorldTransform());
        world.refreshBox(trigger);
        // The step finds its pairs before it moves the bodies. Bringing the boxes up to date and
        // then finding pairs from them, in that order, gives expectSame the pairs of the final
        // places.
        world.updateAabbs();
        world.computeOverlappingPairs();
    }
};

// Stricter than ==, as 0 and -0 differ here, while a NaN equals one with the same bits.
bool sameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Everything the next step starts from: places, speeds, states, boxes, and the pairs in order.
void expectSame(const Rig& a, const Rig& b, int n) {
    // An ASSERT leaves only this function, so the test has to ask HasFailure after each call.
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const btCollisionObject& x = *a.objects[i];
        const btCollisionObject& y = *b.objects[i];
        const std::string where = "frame " + std::to_string(n) + ", object " + std::to_string(i);
        EXPECT_TRUE(sameBits(&x.getWorldTransform(), &y.getWorldTransform(), sizeof(btTransform))) << where;
        EXPECT_EQ(x.getActivationState(), y.getActivationState()) << where;
        EXPECT_EQ(x.getHitFraction(), y.getHitFraction()) << where;
        EXPECT_EQ(x.getIslandTag(), y.getIslandTag()) << where;
        EXPECT_EQ(x.getCompanionId(), y.getCompanionId()) << where;
        if (const btRigidBody* bx = btRigidBody::upcast(&x)) {
            const btRigidBody* by = btRigidBody::upcast(&y);
            // 12 bytes are the three floats in use; the fourth of a btVector3 is padding, whose
            // bits carry no meaning.
            EXPECT_TRUE(sameBits(&bx->getLinearVelocity(), &by->getLinearVelocity(), 12)) << where;
            EXPECT_TRUE(sameBits(&bx->getAngularVelocity(), &by->getAngularVelocity(), 12)) << where;
        }
        ASSERT_EQ(x.getBroadphaseHandle() != nullptr, y.getBroadphaseHandle() != nullptr) << where;
        if (!x.getBroadphaseHandle()) continue;
        EXPECT_TRUE(sameBits(&x.getBroadphaseHandle()->m_aabbMin, &y.getBroadphaseHandle()->m_aabbMin, 12)) << where;
        EXPECT_TRUE(sameBits(&x.getBroadphaseHandle()->m_aabbMax, &y.getBroadphaseHandle()->m_aabbMax, 12)) << where;
    }
    // The list in its own order, told by user index since the two rigs' pointers differ. The order
    // matters because contacts are worked through in it and the solver's result depends on that.
    auto pairs = [](const Rig& r) {
        std::vector<std::pair<int, int>> out;
        const btBroadphasePairArray& list = const_cast<btDbvtBroadphase&>(r.broadphase).getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < list.size(); ++i)
            out.emplace_back(static_cast<btCollisionObject*>(list[i].m_pProxy0->m_clientObject)->getUserIndex(),
                             static_cast<btCollisionObject*>(list[i].m_pProxy1->m_clientObject)->getUserIndex());
        return out;
    };
    EXPECT_EQ(pairs(a), pairs(b)) << "frame " << n;
    // Each stage root heads a list of proxies joined by links[1]. These lists decide which leaves
    // move to the fixed tree later, so a difference here might reach the pairs only some frames
    // on.
    auto stages = [](const Rig& r) {
        std::vector<std::vector<int>> out;
        for (const btDbvtProxy* p : r.broadphase.m_stageRoots) {
            out.emplace_back();
            for (; p; p = p->links[1]) out.back().push_back(static_cast<btCollisionObject*>(p->m_clientObject)->getUserIndex());
        }
        return out;
    };
    EXPECT_EQ(stages(a), stages(b)) << "frame " << n;
    EXPECT_EQ(a.broadphase.m_sets[0].m_leaves, b.broadphase.m_sets[0].m_leaves) << "frame " << n;
    EXPECT_EQ(a.trigger->getNumOverlappingObjects(), b.trigger->getNumOverlappingObjects()) << "frame " << n;
}

} // namespace

// Vehicles falling, driving into each other, coming to rest; one joining, one leaving, a map
// piece placed; a kinematic platform and a riding trigger; with and without a swept shot (whose
// motion threshold hands the swept contacts back to the library).
TEST(DynamicsWorld, StepsExactlyAsTheLibrarysPasses)
{
    for (const bool swept : {false, true}) {
        SCOPED_TRACE(swept ? "with a swept shot" : "no swept contacts");
        Rig library(true, swept), ours(false, swept);
        int touching = 0, sleeping = 0;
        for (int n = 0; n < 400; ++n) {
            library.frame(n);
            ours.frame(n);
            expectSame(library, ours, n);
            if (::testing::Test::HasFailure()) return;
            touching = std::max(touching, library.dispatcher.getNumManifolds());
            // Adds one for each sleeping body in each frame. Map pieces are not rigid bodies and
            // the platform cannot fall asleep, so only the vehicles and the shot can raise it.
            for (auto& o : library.objects)
                if (btRigidBody::upcast(o.get()) && o->getActivationState() == ISLAND_SLEEPING) ++sleeping;
        }
        // The run did reach what it is meant to cover.
        EXPECT_GT(touching, 4);
        EXPECT_GT(sleeping, 0);
    }
}
