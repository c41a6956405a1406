// vehicle_stats on a small scene: numbers at the first frame, the camera rig turned to a new player
// vehicle, and the shield and repair mods run on game time with their bubble and the battle controls.
#include "vehicles/vehicle_stats.hpp"

#include <gtest/gtest.h>

#include "platform/render_components.hpp"
#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/vehicle_components.hpp"

namespace {

class VehicleStats : public EngineFixture {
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
    // A rig with its camera (named as in a battle or as the showroom's) and one vehicle at yaw 90.
    void build(const char* cameraName, const char* tag)
    {
        writeScene("s", std::string(R"({"objects": [
            {"name": "Camera_unit", "tag": "GameController", "children": [
                {"name": ")") + cameraName + R"(", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
            {"name": "tank", "tag": ")" + tag + R"(", "rotation": [0, 90, 0], "components": [
                {"type": "vehicle_stats", "vehicleTierCode": "T2", "HPMul": 1.2}],
             "children": [{"name": "shield", "components": [
                {"type": "MeshRenderer", "shape": "sphere"}, {"type": "FX_shield"}]}]}
        ]})");
        eng->loadSceneNow("s");
        auto* shield = eng->scene().find("tank")->find("shield");
        shield->getComponent<engine::MeshRenderer>()->setEnabled(false);
        frames(1);
        stats = eng->scene().find("tank")->getComponent<vehicle_stats>();
        bubble = shield->getComponent<engine::MeshRenderer>();
        fx = shield->getComponent<FX_shield>();
    }
    void runGame(double s)
    {
        const double until = eng->time().time + s - 1e-6;
        while (eng->time().time < until) frames(1);
    }
    vehicle_stats* stats = nullptr;
    engine::MeshRenderer* bubble = nullptr;
    FX_shield* fx = nullptr;
};

} // namespace

TEST_F(VehicleStats, FirstFrameDerivesTheNumbersAndTurnsTheBattleRig)
{
    const struct {
        const char* camera;
        const char* tag;
        float rigYaw;
    } cases[] = {
        {"Main Camera", "player", 90}, // a new player vehicle: the camera looks along its heading
        {"MenuCamera", "player", 0},   // the showroom's camera is left alone
        {"Main Camera", "BOT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + " " + c.tag);
        build(c.camera, c.tag);
        EXPECT_EQ(stats->health, 600);
        EXPECT_EQ(stats->maxHP, 600);
        EXPECT_EQ(stats->damage, 125);
        EXPECT_NEAR(eng->scene().find("Camera_unit")->eulerAngles().y, c.rigYaw, 0.01f);
    }
}

TEST_F(VehicleStats, ShieldIsFiveSecondsOfImmunityThenSevenOfRecharge)
{
    Zolt::playerSpecialEquipped = 2;
    Zolt::playerSpecialInventory = {0, 2, 0, 0};
    build("Main Camera", "player");
    Zolt::InputShowSpecial = true;
    Zolt::InputSpecial = true;
    frames(1);
    EXPECT_EQ(stats->shieldStat, 1);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    EXPECT_EQ(Zolt::playerSpecialInventory[1], 1);
    EXPECT_TRUE(bubble->enabled());
    stats->applyDamage(5000);
    EXPECT_EQ(stats->health, 600) << "nothing gets through the shield";
    runGame(1.5); // the control held on: still one shield
    Zolt::InputSpecial = false;
    EXPECT_EQ(Zolt::playerSpecialInventory[1], 1);
    EXPECT_NEAR(fx->LerpAlpha, 0.5f, 0.05f) << "faded in to half opacity within about a second";
    EXPECT_FLOAT_EQ(bubble->material().color.a, fx->LerpAlpha);
    EXPECT_NEAR(Zolt::inSpecialNum, 3.5f, 0.15f);
    runGame(3.4);
    EXPECT_EQ(stats->shieldStat, 1);
    runGame(0.2);
    EXPECT_EQ(stats->shieldStat, 2);
    EXPECT_NEAR(Zolt::inSpecialNum, 7.0f, 0.15f);
    stats->applyDamage(100);
    EXPECT_EQ(stats->health, 500) << "recharging: hits count";
    runGame(6.7);
    EXPECT_EQ(stats->shieldStat, 2);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    EXPECT_FALSE(bubble->enabled()) << "the bubble has faded away";
    runGame(0.2);
    EXPECT_EQ(stats->shieldStat, 0);
    EXPECT_TRUE(Zolt::InputShowSpecial);
    // The last one unequips the kind.
    Zolt::InputSpecial = true;
    frames(1);
    EXPECT_EQ(stats->shieldStat, 1);
    EXPECT_EQ(Zolt::playerSpecialEquipped, 0);
    Zolt::InputSpecial = false;
    runGame(12.2);
    EXPECT_EQ(stats->shieldStat, 0);
    EXPECT_FALSE(Zolt::InputShowSpecial) << "nothing left to equip: the button stays off";
}

TEST_F(VehicleStats, RepairHoldsTheVehicleFourSecondsAndTheButtonTen)
{
    Zolt::playerSpecialEquipped = 4;
    Zolt::playerSpecialInventory = {0, 0, 0, 3};
    build("Main Camera", "player");
    stats->applyDamage(500);
    Zolt::InputSpecial = true;
    frames(1);
    Zolt::InputSpecial = false;
    EXPECT_EQ(stats->health, 400);
    EXPECT_FALSE(Zolt::InputCanMove);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    runGame(3.9);
    EXPECT_FALSE(Zolt::InputCanMove);
    runGame(0.2);
    EXPECT_TRUE(Zolt::InputCanMove);
    runGame(5.7);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    runGame(0.3);
    EXPECT_TRUE(Zolt::InputShowSpecial);
    EXPECT_EQ(Zolt::playerSpecialInventory[3], 2);

    // A vehicle that dies mid-repair takes its timers with it; with no battle rig it is simply removed.
    Zolt::InputSpecial = true;
    frames(1);
    Zolt::InputSpecial = false;
    EXPECT_FALSE(Zolt::InputCanMove);
    stats->applyDamage(100000);
    frames(1);
    EXPECT_EQ(eng->scene().find("tank"), nullptr);
    runGame(5);
    EXPECT_FALSE(Zolt::InputCanMove) << "the next player vehicle lets it move when it starts";
}
