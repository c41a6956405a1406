// The walker in small worlds, built from the game's own px5 model: a leg's pose cycle with its
// joints waiting for each other; the gaits and cycle directions of the legs by pad direction;
// treading in place while it turns toward the camera; walking forward, up a ramp and over the
// maps' relief at its standing height; its gun, numbers and leg lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/game_setup.hpp"
#include "assets/map_builder.hpp"
#include "assets/vehicle_models.hpp"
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
#include "vehicles/player_hover_gun.hpp"
#include "vehicles/player_spider_movement.hpp"
#include "vehicles/spider_leg_base.hpp"
#include "vehicles/spider_leg_knee.hpp"
#include "vehicles/spider_rules.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// One physics step per frame, so a test can count steps.
constexpr float kStep = 0.02f;

class SpiderWorld : public VehicleWorld {
protected:
    // A ramp 8 wide, for the walker's stance, onto a top 20 long.
    void rampAt(float z0) { VehicleWorld::rampAt(z0, 8, 20); }
    // The battle camera rig facing along a heading, its camera carrying the sound source.
    GameObject* rig(float yaw) { return VehicleWorld::rig(yaw, true); }
    GameObject* walker(Vec3 at, float yaw = 0)
    {
        GameObject* v = eng->resources().instantiate("prefabs/vehicle/px5/playable", at, engine::eulerToQuat({0, yaw, 0}));
        steps(1);
        return v;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(kStep);
    }
    static std::vector<spider_leg_base*> hips(GameObject* v, int side)
    {
        std::vector<spider_leg_base*> out;
        auto* m = v->getComponent<player_spider_movement>();
        for (const auto& h : side < 0 ? m->leftLegs : m->rightLegs) out.push_back(h->getComponent<spider_leg_base>());
        return out;
    }
    // Height of the walker's root above whatever is under it.
    static float height(GameObject* v)
    {
        return heightAboveGround(*v->getComponent<engine::Rigidbody>(), 20).value_or(99);
    }
};

// How the walker stands: the root this high above the ground, give or take a little.
constexpr float kStand = 2.4f;

} // namespace

TEST_F(SpiderWorld, ALegMovesOnOnlyWhenHipAndKneeBothStandInThePose)
{
    GameObject* hip = eng->scene().createObject("hip");
    GameObject* kneeObject = eng->scene().createObject("knee", hip);
    auto* knee = kneeObject->addComponent<spider_leg_knee>();
    auto* leg = hip->addComponent<spider_leg_base>();
    eng->scene().wake(hip);
    steps(2);
    // At the start the leg takes up its starting pose and stops there.
    EXPECT_EQ(leg->knee.get(), kneeObject);
    EXPECT_FALSE(leg->moving);
    EXPECT_FALSE(knee->moving);
    EXPECT_FLOAT_EQ(knee->speed, 2.0f); // the hip's rate
    EXPECT_LT(engine::angleBetween(hip->localRotation(), engine::eulerToQuat(kHipForward[0])), 1e-3f);
    EXPECT_LT(engine::angleBetween(kneeObject->localRotation(), engine::eulerToQuat(kKneeForward[0])), 1e-3f);

    // Side gait. The knee has already arrived (at its forward pose), so the leg moves on to pose 1
    // at once; from there the hip turns 20 degrees (-50 to -30), the knee 50 (100 to 150), and the
    // hip waits for the knee.
    leg->SetForward(false);
    leg->SetMoving(true);
    steps(1);
    ASSERT_EQ(leg->stepIni, 1);
    int hipArrived = -1, advanced = -1;
    for (int s = 1; s <= 40 && advanced < 0; ++s) {
        steps(1);
        if (leg->movDone && hipArrived < 0) hipArrived = s;
        if (leg->stepIni == 2 && advanced < 0) advanced = s;
        if (advanced < 0 && hipArrived > 0) {
            EXPECT_TRUE(leg->movDone) << "the hip holds its pose while it waits";
        }
    }
    // Arrival is seen one step after the last turn: 10 + 1 for the hip, 25 + 1 for the knee; the
    // hip moves on in the step it sees the knee there (the next one, when it runs first).
    EXPECT_EQ(hipArrived, 11);
    EXPECT_GE(advanced, 26);
    EXPECT_LE(advanced, 27);
    EXPECT_EQ(knee->stepIni, 2);
    EXPECT_FALSE(knee->movDone);

    // Stopped mid-step, the leg holds where it is and goes on from there when moved again.
    steps(5);
    leg->SetMoving(false);
    const engine::Quat held = hip->localRotation(), heldKnee = kneeObject->localRotation();
    steps(20);
    EXPECT_EQ(hip->localRotation(), held);
    EXPECT_EQ(kneeObject->localRotation(), heldKnee);
    leg->SetInvert(true);
    leg->SetMoving(true);
    for (int s = 0; s < 100 && leg->stepIni == 2; ++s) steps(1);
    EXPECT_EQ(leg->stepIni, 1) << "inverted, the cycle runs back";
}

TEST_F(SpiderWorld, ThePadSetsEachLegsGaitAndCycleDirection)
{
    ground();
    GameObject* camRig = rig(0);
    const struct {
        int pad;
        bool forwardGait;
        int leftStep, rightStep; // +1 or -1 per pose
    } cases[] = {
        {0, true, +1, -1}, {4, true, -1, +1}, {2, false, +1, -1}, {6, false, -1, +1}, {1, true, +1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pad " + std::to_string(c.pad));
        camRig->setEulerAngles({0, 0, 0});
        GameObject* v = walker({0, kStand + 0.1f, 0});
        steps(25);
        Zolt::InputLeft = c.pad;
        std::map<spider_leg_base*, std::vector<int>> seen;
        for (int s = 0; s < 150; ++s) {
            steps(1);
            for (int side : {-1, 1})
                for (auto* hip : hips(v, side)) {
                    auto& poses = seen[hip];
                    if (poses.empty() || poses.back() != hip->stepIni) poses.push_back(hip->stepIni);
                    EXPECT_EQ(hip->forward, c.forwardGait);
                    EXPECT_EQ(hip->kneeJoint()->forward, c.forwardGait);
                }
        }
        std::set<int> phases;
        for (int side : {-1, 1})
            for (auto* hip : hips(v, side)) {
                const std::vector<int>& poses = seen[hip];
                ASSERT_GE(poses.size(), 4u) << "the leg walked through its cycle";
                const int dir = side < 0 ? c.leftStep : c.rightStep;
                for (size_t i = 1; i < poses.size(); ++i) EXPECT_EQ(poses[i], nextLegPose(poses[i - 1], dir < 0));
                phases.insert(hip->stepIni);
            }
        EXPECT_GE(phases.size(), 2u) << "the legs walk out of phase";
        Zolt::InputLeft = -1;
        eng->scene().destroy(v);
        steps(1);
    }
}

TEST_F(SpiderWorld, ReleasedWithTheCameraTurnedItSwingsRoundTreadingThenStands)
{
    ground();
    GameObject* camRig = rig(0);
    GameObject* v = walker({0, kStand + 0.1f, 0});
    steps(50);
    camRig->setEulerAngles({0, 90, 0});
    steps(1);
    EXPECT_NEAR(v->eulerAngles().y, 8.3, 0.5) << "about a tenth of the way per step";
    // A leg that has stood since the start first takes up its starting pose, then treads.
    steps(1);
    for (int side : {-1, 1})
        for (auto* hip : hips(v, side)) {
            EXPECT_TRUE(hip->moving);
            EXPECT_TRUE(hip->forward);
            EXPECT_FALSE(hip->inverted) << "both sides tread the same way";
        }
    steps(100);
    EXPECT_NEAR(v->eulerAngles().y, 90, 2);
    for (int side : {-1, 1})
        for (auto* hip : hips(v, side)) EXPECT_FALSE(hip->moving) << "it stands once it faces the heading";
    const Vec3 at = v->position();
    EXPECT_LT(std::hypot(at.x, at.z), 0.5f) << "on the spot";

    // Held by the repair mod: the body keeps its heading and the legs what they were doing.
    Zolt::InputLeft = 0;
    steps(10);
    Zolt::InputCanMove = false;
    camRig->setEulerAngles({0, 180, 0});
    steps(30);
    EXPECT_NEAR(v->eulerAngles().y, 90, 2);
    for (auto* hip : hips(v, -1)) EXPECT_TRUE(hip->moving);
}

TEST_F(SpiderWorld, ItWalksForwardUpARampAndKeepsItsStandingHeight)
{
    ground();
    rampAt(8);
    rig(0);
    GameObject* v = walker({0, kStand + 0.1f, 0});
    steps(50);
    EXPECT_NEAR(height(v), kStand, 0.25f) << "it stands on its legs";
    EXPECT_EQ(Zolt::activePlayerVehicle.get(), v);
    Zolt::InputLeft = 0;
    float low = 1e9f, high = -1e9f;
    for (int s = 0; s < 250; ++s) {
        steps(1);
        if (s > 25) {
            low = std::min(low, height(v));
            high = std::max(high, height(v));
        }
    }
    EXPECT_GT(v->position().z, 18.0f) << "up the ramp and onto the top";
    EXPECT_GT(v->position().y, 1.6f + kStand - 0.3f);
    EXPECT_GT(low, kStand - 0.5f) << "never sunk toward the ground";
    EXPECT_LT(high, kStand + 0.5f) << "never lifted off it";
    EXPECT_GT(v->up().y, 0.95f);

    // Released, it comes to rest instead of sliding on.
    Zolt::InputLeft = -1;
    steps(100);
    EXPECT_LT(glm::length(v->getComponent<engine::Rigidbody>()->velocity()), 0.3f);
}

TEST_F(SpiderWorld, MadeWhereATanksHullGoesItStandsUpOnItsFeet)
{
    ground();
    rampAt(8);
    rig(0);
    // A spawn point one unit above the ground, and one above the ramp's middle.
    for (Vec3 at : {Vec3(0, 1, 0), Vec3(0, 1.8f, 11.5f)}) {
        GameObject* v = walker(at);
        EXPECT_GT(v->position().y, at.y + 1.0f) << "lifted at once";
        steps(60);
        EXPECT_NEAR(height(v), kStand, 0.3f) << "on its feet, not on its belly";
        EXPECT_GT(v->up().y, 0.95f);
        eng->scene().destroy(v);
        steps(1);
    }
}

TEST_F(SpiderWorld, ItStrafesWithoutTurningAndBacksAway)
{
    ground();
    rig(0);
    GameObject* v = walker({0, kStand + 0.1f, 0});
    steps(50);
    Zolt::InputLeft = 2;
    steps(100);
    EXPECT_GT(v->position().x, 3.0f);
    EXPECT_LT(std::abs(v->position().z), 1.0f);
    EXPECT_LT(std::abs(engine::wrap360(v->eulerAngles().y + 180) - 180), 2.0f);
    Zolt::InputLeft = 4;
    const float z = v->position().z;
    steps(100);
    EXPECT_LT(v->position().z, z - 3.0f);
}

TEST_F(SpiderWorld, TheWalkerCarriesTheHoversGunItsOwnNumbersAndTheTeamsLegLights)
{
    ground();
    rig(0);
    Zolt::playerTeam = 2;
    GameObject* v = walker({0, kStand + 0.1f, 0});
    steps(2);
    const auto* stats = v->getComponent<vehicle_stats>();
    EXPECT_EQ(stats->health, 1000);
    EXPECT_EQ(stats->damage, 300);
    const VehicleModelInfo* info = vehicleModelInfo("px5");
    const GameObject* gun = v->find(info->first(VehiclePartRole::MainGun)->path);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->getComponent<player_hover_gun>(), nullptr);
    EXPECT_TRUE(gun->getComponent<player_hover_gun>()->HudGun);
    auto* movement = v->getComponent<player_spider_movement>();
    EXPECT_FLOAT_EQ(movement->movSpeed, 43.0f);
    EXPECT_EQ(movement->leftLegs.size(), 3u);
    EXPECT_EQ(movement->rightLegs.size(), 3u);
    const auto lights = info->all(VehiclePartRole::LegLight);
    ASSERT_EQ(lights.size(), 6u);
    const auto legLightsWear = [&](GameObject* walker, const char* material) {
        for (const auto* light : lights)
            EXPECT_EQ(walker->find(light->path)->getComponent<engine::MeshRenderer>()->sharedMaterial(),
                      eng->resources().material(material))
                << light->path;
    };
    legLightsWear(v, "mats/BlueTeam");
    // A stored team that is neither 1 nor 2 plays red, and the legs show it.
    for (int team : {1, 0}) {
        Zolt::playerTeam = team;
        GameObject* red = walker({10, kStand + 0.1f, 0});
        steps(1);
        legLightsWear(red, "mats/RedTeam");
    }
    auto* sound = eng->scene().find("Camera_unit")->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->clip()->name, "sfx/tank");
    for (const auto* hip : info->all(VehiclePartRole::Hip))
        EXPECT_EQ(v->find(hip->path)->getComponent<spider_leg_base>()->stompSnd->name, "sfx/metal_stomp");
}

TEST_F(SpiderWorld, InTheShowroomItStandsStill)
{
    ground();
    GameObject* cam = eng->scene().createObject("MenuCamera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    eng->scene().wake(cam);
    // Put low, as a showroom may put a model over its floor: it is not stood up on its feet.
    GameObject* v = walker({0, 1.0f, 0});
    EXPECT_FALSE(v->getComponent<player_spider_movement>()->enabled());
    EXPECT_FALSE(Zolt::activePlayerVehicle.get());
    Zolt::InputLeft = 0;
    steps(50);
    EXPECT_NEAR(v->position().y, 1.0f, 1e-3f) << "held where it was put";
}

TEST(SpiderOnTheMaps, DrivenAboutBothArenasItStaysOnItsFeet)
{
    for (const char* scene : {"TDM_mars", "TDM_ceres"}) {
        SCOPED_TRACE(scene);
        auto store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
        {
            engine::Engine eng(engine::Engine::Options{ZOLT_DATA_DIR, 1280, 720, 5});
            setupGame(eng);
            eng.loadSceneNow(scene);
            const MapPlan& map = *MapBuilder::plan(std::string(scene).substr(4));
            // The test plays the pad itself: the scene's own controls would write it every frame.
            if (GameObject* controls = eng.scene().find("InputMain")) controls->setActive(false);
            GameObject* camRig = eng.scene().find("Camera_unit");
            ASSERT_NE(camRig, nullptr);
            camRig->setEulerAngles({0, 180, 0});
            // Made at a spawn point of the red team, as spawning makes it.
            GameObject* spawn = eng.scene().findWithTag("spawner");
            ASSERT_NE(spawn, nullptr);
            const Vec3 start = spawn->position();
            GameObject* v = eng.resources().instantiate("prefabs/vehicle/px5/playable", start,
                                                        engine::eulerToQuat({0, 180, 0}));
            const auto* body = v->getComponent<engine::Rigidbody>();
            for (int i = 0; i < 60; ++i) eng.frame(1.f / 60.f);
            // Forward across the relief, strafing and turning between: onto the middle and back.
            const struct {
                int pad;
                float heading;
            } legs[] = {{0, 180}, {0, 180}, {0, 180}, {2, 180}, {0, 150}, {0, 150}, {6, 150}, {-1, 90}, {0, 90},
                        {0, 90},  {7, 90},  {4, 90},  {0, 0},   {0, 0},   {0, 0},   {1, 300}, {0, 300}, {-1, 300}};
            float low = 1e9f, high = -1e9f, upright = 1, farthest = 0;
            int airborne = 0;
            for (const auto& leg : legs) {
                Zolt::InputLeft = leg.pad;
                camRig->setEulerAngles({0, leg.heading, 0});
                for (int i = 0; i < 60; ++i) {
                    eng.frame(1.f / 60.f);
                    // Above whatever is under it (a rock it straddles included), and above the
                    // map's ground itself.
                    const float h = heightAboveGround(*body, 20).value_or(99);
                    const Vec3 p = v->position();
                    if (h > kStand + 0.6f) ++airborne; // over a crest or off a ledge, for a moment
                    else high = std::max(high, h);
                    low = std::min(low, p.y - MapBuilder::groundHeight(map, p.x, p.z));
                    upright = std::min(upright, v->up().y);
                    farthest = std::max(farthest, glm::distance(v->position(), Vec3(start.x, v->position().y, start.z)));
                }
            }
            EXPECT_GT(low, kStand - 0.6f) << "its body never sinks toward the ground";
            EXPECT_LT(high, kStand + 0.6f);
            EXPECT_LT(airborne, 60) << "it walks on the ground, not above it";
            EXPECT_GT(upright, 0.69f) << "pushed against a slab it may rear up, but never past 45 degrees";
            EXPECT_GT(farthest, 20.0f) << "it really walked";
            eng.scene().clearAll();
        }
        engine::bindPrefs(nullptr);
        Zolt::resetToDefaults();
    }
}
