// The autopilot in a real battle, headless, as `zolt --autopilot` sets it up: it plans a route for
// the player's vehicle and speaks through the player's controls only (direction pad, aim pad, fire,
// special); the vehicle, the camera and the gun read it as they read a player.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ai/ai_autopilot.hpp"
#include "controls/control_pads.hpp"
#include "controls/input_main.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "tests/battle/battle_fixture.hpp"

namespace {

class Autopilot : public BattleFixture {
protected:
    void SetUp() override
    {
        openStore();
        startGame({.seed = 11, .settings = {.autopilot = true}});
    }
    engine::GameObject* player() const { return eng->scene().findWithTag("player"); }
    // The battle until the player's vehicle stands at its spawn point and has said it is alive.
    void untilPlayerSpawned()
    {
        ASSERT_TRUE(runUntil([&] { return player() != nullptr; }, 9.0));
        frames(1);
        Zolt::isPlayerAlive = true;
    }
};

// What the autopilot must leave alone when it decides.
struct Untouched {
    int left, right;
    bool fire, special, pause;
    engine::Vec3 position, velocity;
    engine::Quat rotation;
    std::vector<int> health;

    static Untouched of(engine::GameObject& v, const std::vector<vehicle_stats*>& all)
    {
        Untouched u{Zolt::InputLeft, Zolt::InputRight, Zolt::InputFire, Zolt::InputSpecial, Zolt::InputPause,
                    v.position(), v.getComponent<engine::Rigidbody>()->velocity(), v.rotation(), {}};
        for (auto* s : all) u.health.push_back(s->health);
        return u;
    }
    bool operator==(const Untouched&) const = default;
};

} // namespace

class AutopilotDrives : public Autopilot, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutopilotDrives, ThePlayersVehicleThroughTheControlsOnly)
{
    Zolt::playerVehicle = GetParam();
    load("TDM_mars");
    auto* controls = rig ? eng->scene().findObjectOfType<InputMain>() : nullptr;
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->autopilot);
    auto* pilot = controls->gameObject().getComponent<AI_autopilot>();
    ASSERT_NE(pilot, nullptr) << "the battle's controls carry the autopilot";
    untilPlayerSpawned();

    ASSERT_EQ(player()->getComponent<vehicle_stats>()->prefabFolder, GetParam());
    const engine::ObjectHandle vehicle = player();
    const engine::Vec3 spawnedAt = player()->position();
    std::set<int> directions, aims;
    const float startYaw = rig->eulerAngles().y;
    bool rigTurned = false, decidedAlone = true;
    for (int frame = 0; frame < 60 * 15 && player(); ++frame) {
        frames(1);
        directions.insert(Zolt::InputLeft);
        aims.insert(Zolt::InputRight);
        EXPECT_GE(Zolt::InputLeft, -1);
        EXPECT_LE(Zolt::InputLeft, 7);
        EXPECT_GE(Zolt::InputRight, -1);
        EXPECT_LE(Zolt::InputRight, 1);
        rigTurned = rigTurned || std::abs(rig->eulerAngles().y - startYaw) > 2.f;

        // A decision of its own changes nothing but the frame it is handed.
        engine::GameObject* v = player();
        if (!v) break;
        const Untouched before = Untouched::of(*v, vehicles());
        controls::InputFrame f;
        pilot->drive(f);
        decidedAlone = decidedAlone && Untouched::of(*v, vehicles()) == before;
    }
    EXPECT_TRUE(decidedAlone) << "deciding moved a vehicle, dealt damage or wrote the input state";
    EXPECT_FALSE(pilot->path.empty() && pilot->nodeFinal.get() == nullptr) << "it planned a route";
    EXPECT_GE(directions.size(), 2u) << "the pad was used";
    EXPECT_TRUE(directions.count(0) || directions.count(1) || directions.count(7)) << "it drove forward";
    EXPECT_TRUE(aims.count(1) || aims.count(-1)) << "the aim pad was used";
    EXPECT_TRUE(rigTurned) << "the camera rig turned with the aim pad";
    // Its own driving, reading that pad, took the vehicle off its spawn point.
    if (vehicle.alive()) {
        const engine::Vec3 d = vehicle->position() - spawnedAt;
        EXPECT_GT(std::hypot(d.x, d.z), 5.f);
    }
}

INSTANTIATE_TEST_SUITE_P(TankAndHover, AutopilotDrives, ::testing::Values("t1", "h1"));
// The walker drives like a hover: its body turns toward the camera, the pad pushes it every way.
INSTANTIATE_TEST_SUITE_P(Walker, AutopilotDrives, ::testing::Values("px5"));

TEST_F(Autopilot, LeavesTheControlsToThePlayerWhilePaused)
{
    load("TDM_mars");
    untilPlayerSpawned();
    ASSERT_TRUE(runUntil([&] { return Zolt::InputLeft != -1; }, 5.0)) << "the autopilot drives";
    pressPause();
    ASSERT_EQ(eng->time().timeScale, 0.f);
    frames(2);
    EXPECT_EQ(Zolt::InputLeft, -1) << "no finger, key or stick: no direction";
    EXPECT_EQ(Zolt::InputRight, 0);
    EXPECT_FALSE(Zolt::InputFire);
}
