// The start of the player's gun on a small scene: silent and unloaded-looking for a second in a
// battle, then loaded with the fire button up; in the showroom it stays off for good.
#include <gtest/gtest.h>

#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"
#include "vehicles/player_tank_turret.hpp"
#include "vehicles/vehicle_components.hpp"

namespace {

// Builds a one-tank scene from inline JSON, loads it into the fixture's engine and steps game time
// to see when the turret's gun becomes ready. The camera's name is all that differs between the
// battle and showroom scenes. Zolt's state is static and outlives a test, so it is reset before
// and after each one.
class GunStart : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerVehicleComponents(eng->registry());
    }
    void TearDown() override
    {
        Zolt::resetToDefaults();
        EngineFixture::TearDown();
    }
    player_tank_turret* build(const std::string& cameraName)
    {
        writeScene("s", R"({"objects": [
            {"name": "Camera_unit", "tag": "GameController", "children": [
                {"name": ")" + cameraName + R"(", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
            {"name": "tank", "tag": "player", "components": [{"type": "vehicle_stats"}], "children": [
                {"name": "turret", "components": [
                    {"type": "player_tank_turret", "barrelPos": "tank/turret/aim", "visualBarrelPos": "tank/turret/muzzle"}],
                 "children": [{"name": "aim", "position": [0, 0, 2]}, {"name": "muzzle", "position": [0, 0, 2.1]}]}]}
        ]})");
        eng->loadSceneNow("s");
        return eng->scene().find("tank")->find("turret")->getComponent<player_tank_turret>();
    }
    void runGame(double s)
    {
        // The microsecond taken off keeps rounding in the summed frame times from costing an extra
        // frame.
        const double until = eng->time().time + s - 1e-6;
        while (eng->time().time < until) frames(1);
    }
};

} // namespace

TEST_F(GunStart, ReadyASecondAfterTheVehicleExceptInTheShowroom)
{
    player_tank_turret* gun = build("Main Camera");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->siz, 72);
    ASSERT_TRUE(gun->barrelPos.alive()) << "the scene names the model's aiming point";
    // The two runs bracket the one-second mark: still unready at 0.95 s, ready by about 1.05 s.
    runGame(0.95);
    EXPECT_FALSE(gun->ready);
    EXPECT_FALSE(Zolt::InputShowFire);
    runGame(0.1);
    EXPECT_TRUE(gun->ready);
    EXPECT_TRUE(gun->readyToFire);
    EXPECT_TRUE(Zolt::InputShowFire);

    // The battle half left this flag true; cleared here, it can only be true at the end if
    // something raised it again.
    Zolt::InputShowFire = false;
    gun = build("MenuCamera");
    // Twice the time the battle gun needed.
    runGame(2.0);
    EXPECT_FALSE(gun->enabled());
    EXPECT_FALSE(gun->ready);
    EXPECT_FALSE(Zolt::InputShowFire) << "the showroom's gun never shows the fire button";
}
