/*
 * Runs the physics components inside the engine on a small arena: ground, wall, a tank with one
 * Rigidbody and two colliders below it, and a trigger box that records what it touches. SetUp
 * loads the arena afresh for each test. The tests move objects or push the body, run frames so
 * that the physics can step, and then check the result with rays, the recorded names and the
 * world's body count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/euler.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Counts what a trigger volume reports, by the other collider's object name.
class Volume : public engine::Component {
public:
    // Called for each overlapping collider, so a tank with two parts inside adds "hull" and
    // "track", not "tank".
    void onTriggerStay(engine::Collider& other) override { seen.push_back(other.gameObject().name()); }
    std::vector<std::string> seen;
};

class PhysicsComponents : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Must be known before the scene is loaded, since the arena names this type.
        eng->registry().add<Volume>("Volume");
        // A vehicle: the root carries the body, its colliders sit two levels below (hull/parts/x).
        writeScene("arena", R"({"objects": [
          {"name": "ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "wall", "position": [0, 2, 10], "components": [{"type": "BoxCollider", "size": [20, 4, 1]}]},
          {"name": "tank", "tag": "BOT", "position": [0, 0.6, 0],
           "components": [{"type": "Rigidbody", "mass": 10}],
           "children": [{"name": "parts", "children": [
             {"name": "hull", "components": [{"type": "BoxCollider", "size": [2, 1, 3]}]},
             {"name": "track", "position": [1, -0.2, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 3]}]}
           ]}]},
          {"name": "point", "position": [0, 1, 0],
           "components": [{"type": "BoxCollider", "size": [6, 4, 6], "isTrigger": true}, {"type": "Volume"}]}
        ]})");
        eng->loadSceneNow("arena");
        tank = eng->scene().find("tank");
        body = tank->getComponent<engine::Rigidbody>();
    }
    engine::GameObject* tank = nullptr;
    engine::Rigidbody* body = nullptr;
};

} // namespace

TEST_F(PhysicsComponents, ARayOnAChildColliderNamesTheBodysObject)
{
    auto hit = engine::raycast({0, 5, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, tank);
    EXPECT_EQ(hit->collider->gameObject().name(), "hull");
    // The hull's top is at 0.6 + 0.5 = 1.1. The trigger's top is at 1 + 2 = 3 and would have
    // stopped the ray after 2.
    EXPECT_NEAR(hit->distance, 5 - 1.1f, 0.05f); // the trigger above the tank is passed through
    EXPECT_FALSE(engine::raycast({0, 5, 0}, {0, 1, 0}, 20));
    // The static map answers with its own object.
    auto wall = engine::raycast({0, 2, 30}, {0, 0, -1}, 50);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->object->name(), "wall");
}

TEST_F(PhysicsComponents, APartFollowsItsPlaceOnTheBodyThroughMovesTurnsAndScales)
{
    // Names the first solid collider under a point, looking down from 5 above it; empty if there
    // is none.
    const auto partBelow = [&](engine::Vec3 at) -> std::string {
        const auto hit = engine::raycast(at + engine::Vec3(0, 5, 0), {0, -1, 0}, 20);
        return hit && hit->collider ? hit->collider->gameObject().name() : "";
    };
    engine::GameObject* track = tank->find("parts/track");
    ASSERT_NE(track, nullptr);
    struct Step {
        const char* what;
        std::function<void()> move;
        engine::Vec3 trackAt;
    } steps[] = {
        {"moved on the body", [&] { track->setLocalPosition({5, -0.2f, 0}); }, {5, 0, 0}},
        {"the body turned by hand", [&] { tank->setRotation(engine::eulerToQuat({0, 90, 0})); }, {0, 0, -5}},
        {"the body scaled", [&] { tank->setLocalScale({2, 2, 2}); }, {0, 0, -10}},
    };
    // The steps build on each other: the part's offset of 5 along x becomes -5 along z after the
    // yaw of 90 degrees, and the scale of 2 makes that -10.
    for (const Step& s : steps) {
        s.move();
        frames(2); // at least one physics step
        EXPECT_EQ(partBelow(s.trackAt), "track") << s.what;
    }
    // The hull cannot be what the ray meets here: scaled and turned, it reaches only 3 along x.
    EXPECT_EQ(partBelow({5, 0, 0}), "ground") << "nothing stays behind where the part was";
}

TEST_F(PhysicsComponents, ATriggerReportsEachColliderOncePerStep)
{
    auto* volume = eng->scene().find("point")->getComponent<Volume>();
    frames(1); // one step at 1/60 s... accumulate until a step has run
    // Drops the reports of earlier steps, so that the names counted below match the steps counted
    // from here.
    volume->seen.clear();
    const long long steps0 = eng->time().fixedStepCount;
    run(0.5);
    const long long steps = eng->time().fixedStepCount - steps0;
    ASSERT_GT(steps, 0);
    EXPECT_EQ(std::count(volume->seen.begin(), volume->seen.end(), "hull"), steps);
    EXPECT_EQ(std::count(volume->seen.begin(), volume->seen.end(), "track"), steps);
    // The two do overlap: the trigger reaches down to 1 - 2 = -1 and the ground's top is at 0.
    EXPECT_EQ(std::count(volume->seen.begin(), volume->seen.end(), "ground"), 0); // map against map is never news

    tank->setPosition({0, 0.6f, -30}); // moved by hand: the body follows at the next step
    run(0.2);
    // The run before this gives the move time to reach the physics world; only reports made after
    // it count.
    volume->seen.clear();
    run(0.2);
    EXPECT_TRUE(volume->seen.empty());
    EXPECT_NEAR(tank->position().z, -30, 0.1f);
}

TEST_F(PhysicsComponents, BodiesMoveTheirObjectsAndPositiveYawTorqueTurnsForwardToRight)
{
    tank->setPosition({0, 3, -20});
    run(1.0);
    EXPECT_LT(tank->position().y, 1.0f); // fell onto the ground
    // The hull's underside is 0.5 below the root, so the tank comes to rest near y = 0.5; a much
    // lower value would mean it sank into the ground.
    EXPECT_GT(tank->position().y, 0.3f);
    body->setKinematic(false);
    for (int i = 0; i < 20; ++i) {
        // Added again before every frame to keep the turn going.
        body->addTorque({0, 400, 0});
        eng->frame(0.02f);
    }
    EXPECT_GT(tank->forward().x, 0.05f);

    // A sweep of the body's own shape stops at the wall ahead.
    tank->setPosition({0, 0.6f, 0});
    // The identity rotation (w comes first): the tank faces +z, toward the wall, again after the
    // turn above.
    tank->setRotation(engine::Quat(1, 0, 0, 0));
    run(0.1);
    auto sweep = body->sweepTest({0, 0, 1}, 30);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->object->name(), "wall");
    // The wall's near face is at 10 - 0.5 = 9.5 and the hull's front at 1.5. The trigger around
    // the tank does not stop the sweep.
    EXPECT_NEAR(sweep->distance, 9.5f - 1.5f, 0.3f);
}

TEST_F(PhysicsComponents, DestroyedBodiesLeaveTheWorld)
{
    eng->scene().destroy(tank);
    frames(1);
    // The tank's is the only Rigidbody in the arena; ground, wall and trigger have none and are
    // not counted.
    EXPECT_EQ(eng->physics().world().bodyCount(), 0);
    auto hit = engine::raycast({0, 5, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    // The ray goes down where the hull stood, so reaching the ground shows that the colliders went
    // with the body.
    EXPECT_EQ(hit->object->name(), "ground");
}

TEST_F(PhysicsComponents, ABodySwitchedOffAndOnAgainRejoinsTheWorld)
{
    tank->setActive(false);
    frames(1);
    EXPECT_EQ(eng->physics().world().bodyCount(), 0);
    EXPECT_EQ(engine::raycast({0, 5, 0}, {0, -1, 0}, 20)->object->name(), "ground");
    tank->setActive(true);
    // Placed to the side and in the air, so the checks below show both that the colliders follow
    // the new place and that gravity acts on the body again.
    tank->setPosition({5, 3, 0});
    frames(60);
    EXPECT_EQ(eng->physics().world().bodyCount(), 1);
    auto hit = engine::raycast({5, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, tank) << "its colliders came back with it";
    EXPECT_LT(tank->position().y, 1.0f) << "and it fell back onto the ground";
}

TEST_F(PhysicsComponents, EachColliderGripsWithItsOwnCopyOfASurface)
{
    // Answers for one path only and gives null for any other.
    eng->resources().addPhysicMaterialProvider([](std::string_view p) {
        return p == "mats/slick" ? std::make_shared<engine::PhysicMaterial>(
                                       engine::PhysicMaterial{0.f, engine::FrictionCombine::Minimum})
                                 : nullptr;
    });
    auto slick = eng->resources().physicMaterial("mats/slick");
    ASSERT_TRUE(slick);
    auto* hull = eng->scene().find("hull")->getComponent<engine::BoxCollider>();
    auto* track = eng->scene().find("track")->getComponent<engine::BoxCollider>();
    hull->setMaterial(*slick);
    track->setMaterial(*slick);
    // A copy: changing it does nothing to the track until setMaterial hands it back.
    engine::PhysicMaterial grippy = track->material();
    grippy.dynamicFriction = 100;
    track->setMaterial(grippy);
    EXPECT_EQ(hull->material().dynamicFriction, 0.f);
    // The loaded material stays at 0 as well, so a change on one collider does not leak into
    // others that use the same surface.
    EXPECT_EQ(slick->dynamicFriction, 0.f);
    // Read from the world with no frame run in between: setMaterial passes the friction on at
    // once.
    EXPECT_EQ(eng->physics().world().friction(track->id()), 100.f);
    EXPECT_EQ(eng->physics().world().friction(hull->id()), 0.f);
}
