// Small physics worlds for the player's tank and hover, built from the game's own vehicle models:
// the tank climbs a ramp, slides while driven and grips when released, turns, rights itself and
// falls hard when in the air; the hover holds its height, falls when more than 2 units above any
// collider, drives and leans, and turns toward the camera's heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/game_setup.hpp"
#include "assets/map_builder.hpp"
#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "tests/vehicles/vehicle_world.hpp"
#include "vehicles/player_hover_movement.hpp"
#include "vehicles/player_tank_movement.hpp"
#include "vehicles/track_suspension.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

class DrivingWorld : public VehicleWorld {
protected:
    void SetUp() override
    {
        VehicleWorld::SetUp();
        ground();
    }
    // A ramp 6 wide onto a top 10 long.
    void rampAt(float z0) { VehicleWorld::rampAt(z0, 6, 10); }
    GameObject* vehicle(const std::string& code, Vec3 at, Vec3 euler = Vec3(0))
    {
        GameObject* v = eng->resources().instantiate("prefabs/vehicle/" + code + "/playable", at, engine::eulerToQuat(euler));
        frames(1);
        return v;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(1.f / 60.f);
    }
    void run(double seconds) { frames(int(seconds * 60 + 0.5)); }
    static float speed(GameObject* v) { return glm::length(v->getComponent<engine::Rigidbody>()->velocity()); }
    static float friction(GameObject* v, const char* part)
    {
        return v->find(std::string("body/") + part)->getComponent<engine::Collider>()->material().dynamicFriction;
    }
};

} // namespace

TEST_F(DrivingWorld, TheTankClimbsTheRampOntoTheTop)
{
    rampAt(4);
    GameObject* tank = vehicle("tn3", {0, 1, -2});
    EXPECT_EQ(Zolt::activePlayerVehicle.get(), tank);
    EXPECT_TRUE(Zolt::isPlayerAlive);
    Zolt::InputLeft = 0;
    float lowest = 1e9f;
    for (int i = 0; i < 3 * 60; ++i) {
        frames(1);
        lowest = std::min(lowest, tank->position().y);
    }
    EXPECT_GT(tank->position().z, 13.0f);          // up the ramp and onto the top
    EXPECT_LT(tank->position().z, 21.0f);
    EXPECT_GT(tank->position().y, 1.6f + 0.4f);    // riding on it, not in it
    EXPECT_GT(lowest, 0.4f);                       // never sunk into the ground on the way
    EXPECT_GT(tank->up().y, 0.95f);
}

TEST_F(DrivingWorld, TheTankSlidesWhileDrivenAndGripsHalfASecondAfterRelease)
{
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    run(1.0); // settle: with the pad released from the start it grips
    EXPECT_FLOAT_EQ(friction(tank, "contact_left_front"), 100);

    Zolt::InputLeft = 0;
    run(1.5);
    EXPECT_FLOAT_EQ(friction(tank, "contact_left_front"), 0); // slides while driven
    EXPECT_FLOAT_EQ(friction(tank, "bumper_1"), 0);
    const float driving = speed(tank);
    EXPECT_GT(driving, 4.0f);

    Zolt::InputLeft = -1;
    run(0.4);
    EXPECT_FLOAT_EQ(friction(tank, "contact_left_front"), 0); // still sliding
    EXPECT_GT(speed(tank), 0.3f * driving);
    run(0.2);
    EXPECT_FLOAT_EQ(friction(tank, "contact_left_front"), 100); // grips now
    run(1.0);
    EXPECT_LT(speed(tank), 0.1f); // and has stopped instead of drifting on
}

TEST_F(DrivingWorld, PressingAgainWithinHalfASecondCancelsTheGrip)
{
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    Zolt::InputLeft = 0;
    run(1.0);
    Zolt::InputLeft = -1;
    run(0.3);
    Zolt::InputLeft = 2;
    run(0.5);
    Zolt::InputLeft = -1;
    run(0.3);
    EXPECT_FLOAT_EQ(friction(tank, "contact_right_rear"), 0); // the first release never gripped
    run(0.3);
    EXPECT_FLOAT_EQ(friction(tank, "contact_right_rear"), 100);
}

TEST_F(DrivingWorld, RightTurnsTheTankClockwiseAndForwardDrivesAlongItsHeading)
{
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    run(0.5);
    Zolt::InputLeft = 2;
    run(1.0);
    const float yaw = tank->eulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    EXPECT_LT(yaw, 180.0f);
    EXPECT_LT(glm::length(Vec3(tank->position().x, 0, tank->position().z)), 0.5f); // on the spot

    Zolt::InputLeft = 4; // back
    const Vec3 before = tank->position();
    run(1.0);
    const Vec3 moved = tank->position() - before;
    EXPECT_LT(glm::dot(moved, tank->forward()), -1.0f);
}

TEST_F(DrivingWorld, ATankOnItsSideIsSetUprightAndRestsOnItsTracks)
{
    GameObject* tank = vehicle("tn3", {0, 1.5f, 0}, {0, 40, 90});
    run(0.1);
    EXPECT_GT(tank->up().y, 0.999f);
    EXPECT_NEAR(tank->eulerAngles().y, 0, 0.5f); // heading included
    Zolt::InputLeft = -1;
    run(2.0);
    EXPECT_GT(tank->up().y, 0.99f);
    EXPECT_GT(tank->position().y, 0.5f);
    EXPECT_LT(tank->position().y, 0.9f);
    EXPECT_LT(speed(tank), 0.05f);
}

TEST_F(DrivingWorld, ATankInTheAirIsPulledDownHarderThanGravity)
{
    GameObject* tank = vehicle("tn3", {0, 8, 0});
    GameObject* hover = vehicle("hs3", {10, 12, 0}); // beyond its lift: gravity alone
    run(0.3);
    const float tankFall = -tank->getComponent<engine::Rigidbody>()->velocity().y;
    const float hoverFall = -hover->getComponent<engine::Rigidbody>()->velocity().y;
    EXPECT_GT(hoverFall, 1.0f);
    EXPECT_GT(tankFall, 2.0f * hoverFall);
}

TEST_F(DrivingWorld, TheHoverHoldsItsHeightAndFallsWhenMoreThanTwoUnitsUp)
{
    GameObject* hover = vehicle("hs3", {0, 6, 0});
    Zolt::InputLeft = -1;
    run(0.3);
    EXPECT_LT(hover->position().y, 5.8f); // no lift four units up: it falls
    EXPECT_LT(hover->getComponent<engine::Rigidbody>()->velocity().y, -1.0f);
    run(3.0);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        low = std::min(low, hover->position().y);
        high = std::max(high, hover->position().y);
    }
    EXPECT_GT(low, 0.9f); // floats clear of the ground, its hull never on it
    EXPECT_LT(high, 2.0f);
    EXPECT_GT(hover->up().y, 0.99f);
}

TEST_F(DrivingWorld, TheHoverStrafesLeansIntoItsMotionAndTurnsToTheCameraHeading)
{
    GameObject* camRig = rig(0);
    GameObject* hover = vehicle("hs3", {0, 1.4f, 0});
    run(1.0);
    Zolt::InputLeft = 2; // right: a sideways push, banked right
    run(1.0);
    EXPECT_GT(hover->position().x, 2.0f);
    EXPECT_LT(std::abs(hover->position().z), 1.0f);
    EXPECT_NEAR(engine::wrap360(hover->localEulerAngles().z + 180) - 180, -15, 3);
    Zolt::InputLeft = 0; // forward: the nose dips
    run(1.0);
    EXPECT_NEAR(engine::wrap360(hover->localEulerAngles().x + 180) - 180, 10, 3);

    Zolt::InputLeft = -1;
    camRig->setEulerAngles({0, 90, 0});
    run(2.0);
    EXPECT_NEAR(hover->eulerAngles().y, 90, 2);
    EXPECT_LT(std::abs(engine::wrap360(hover->eulerAngles().x + 180) - 180), 2); // levelled out
}

TEST_F(DrivingWorld, TheEngineOnTheRigSingsWhileDrivingAndSettlesAtRest)
{
    rig(0);
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    auto* sound = eng->scene().find("Camera_unit")->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->clip(), nullptr);
    EXPECT_EQ(sound->clip()->name, "sfx/tank");
    EXPECT_TRUE(sound->loop());
    Zolt::InputLeft = 0;
    run(1.5);
    EXPECT_GT(sound->pitch(), 1.4f);
    EXPECT_LT(sound->pitch(), 2.5f);
    Zolt::InputLeft = -1;
    run(2.0);
    EXPECT_NEAR(sound->pitch(), 0.5f, 0.02f);

    // Held by the repair mod: no drive, and the pitch is left alone.
    Zolt::InputLeft = 0;
    Zolt::InputCanMove = false;
    const Vec3 at = tank->position();
    run(1.0);
    EXPECT_NEAR(sound->pitch(), 0.5f, 0.02f);
    EXPECT_LT(glm::distance(tank->position(), at), 0.05f);
    EXPECT_FLOAT_EQ(tank->getComponent<player_tank_movement>()->throttle, 0); // the last values kept
}

TEST_F(DrivingWorld, ShowroomModelsNeverDrive)
{
    GameObject* cam = eng->scene().createObject("MenuCamera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    eng->scene().wake(cam);
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    GameObject* hover = vehicle("hs3", {8, 1.4f, 0});
    EXPECT_FALSE(tank->getComponent<player_tank_movement>()->enabled());
    EXPECT_FALSE(hover->getComponent<player_hover_movement>()->ready);
    EXPECT_FALSE(Zolt::activePlayerVehicle.get());
    Zolt::InputLeft = 0;
    run(1.0);
    EXPECT_LT(std::abs(tank->position().z), 0.05f);
    EXPECT_LT(std::abs(hover->position().z), 0.05f);
    EXPECT_GT(hover->position().y, 0.9f); // the showroom hover still floats
}

TEST(DrivingOnTheMap, ATankAndAHoverDrivenAboutTdmMarsStayOnTheGround)
{
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    {
        engine::Engine eng(engine::Engine::Options{ZOLT_DATA_DIR, 1280, 720, 5});
        setupGame(eng);
        eng.loadSceneNow("TDM_mars");
        // The test plays the pad itself: the scene's own controls would write it every frame.
        if (GameObject* controls = eng.scene().find("InputMain")) controls->setActive(false);
        const MapPlan& map = *MapBuilder::plan("mars");
        GameObject* tank = eng.resources().instantiate("prefabs/vehicle/tn3/playable", {-3, 1.5f, 30},
                                                       engine::eulerToQuat({0, 180, 0}));
        GameObject* hover = eng.resources().instantiate("prefabs/vehicle/hs3/playable", {3, 2.5f, 30},
                                                        engine::eulerToQuat({0, 180, 0}));
        // Forward across the relief with turns between: the same pad for both.
        const int pads[] = {0, 0, 0, 1, 0, 0, 7, 0, 2, 0, 0, 6, 0, 0, 3, 4, -1, 0};
        float worstTank = 1e9f, worstHover = 1e9f;
        for (int pad : pads) {
            Zolt::InputLeft = pad;
            for (int i = 0; i < 60; ++i) {
                eng.frame(1.f / 60.f);
                const Vec3 t = tank->position(), h = hover->position();
                worstTank = std::min(worstTank, t.y - MapBuilder::groundHeight(map, t.x, t.z));
                worstHover = std::min(worstHover, h.y - MapBuilder::groundHeight(map, h.x, h.z));
            }
        }
        EXPECT_GT(worstTank, 0.3f);  // the hull's root never sinks toward the ground
        EXPECT_GT(worstHover, 0.5f); // the hover floats over it all the way
        EXPECT_GT(tank->up().y, 0.7f);
        EXPECT_GT(glm::distance(tank->position(), Vec3(-3, 0, 30)), 10.0f); // it really drove
        eng.scene().clearAll();
    }
    engine::bindPrefs(nullptr);
    Zolt::resetToDefaults();
}

TEST_F(DrivingWorld, TheEngineNoteFollowsTheSpeedNotThePad)
{
    rig(0);
    // Held against a wall, the pad full on: the engine idles, it does not race.
    GameObject* wall = eng->scene().createObject("wall");
    wall->setPosition({0, 1.5f, 3.5f});
    wall->addComponent<engine::BoxCollider>()->size = {12, 3, 1};
    eng->scene().wake(wall);
    GameObject* tank = vehicle("tn3", {0, 1, 0});
    auto* sound = eng->scene().find("Camera_unit")->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    run(0.5);
    Zolt::InputLeft = 0;
    run(1.5);
    EXPECT_LT(tank->position().z, 3.0f);
    EXPECT_LT(sound->pitch(), 0.9f) << "at " << speed(tank) << " units a second";
    eng->scene().destroy(tank);
    eng->scene().destroy(wall);
    Zolt::InputLeft = -1;
    frames(1);

    // A hover let go at full speed drifts on, and its engine winds down with it, not at once.
    GameObject* hover = vehicle("h1", {0, 1.5f, 0});
    Zolt::InputLeft = 0;
    run(2.5);
    EXPECT_GT(sound->pitch(), 1.4f);
    Zolt::InputLeft = -1;
    run(0.25);
    EXPECT_GT(speed(hover), 4.0f);
    EXPECT_GT(sound->pitch(), 1.0f) << "at " << speed(hover) << " units a second";
    run(3.0);
    EXPECT_LT(sound->pitch(), 0.8f) << "at " << speed(hover) << " units a second";
}

TEST_F(DrivingWorld, ATankRestsOnItsFourTrackEndsAtTheirRestHeight)
{
    // Each end's spring carries a quarter of the hull; were the bumper balls counted as ends too,
    // the tank would ride half its sag low and its tracks would hold it with two thirds of their grip.
    GameObject* tank = vehicle("tn3", {0, 1.0f, 0});
    run(3.0);
    const auto* springs = tank->getComponent<track_suspension>();
    ASSERT_NE(springs, nullptr);
    EXPECT_EQ(springs->ends(), 4);
    EXPECT_EQ(springs->grounded(), 4);
    for (const char* end : {"contact_left_front", "contact_left_rear", "contact_right_front", "contact_right_rear"}) {
        const GameObject* o = tank->find(std::string("body/") + end);
        ASSERT_NE(o, nullptr) << end;
        const auto* ball = o->getComponent<engine::SphereCollider>();
        const float rest = ball->radius * o->lossyScale().y + springs->clearance;
        EXPECT_NEAR(o->transformPoint(ball->center()).y, rest, 0.008f) << end;
    }
}
