#include "state/zolt.hpp"
#include "state/zolt_fields.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

namespace {

// What the game starts with, read before any test has touched Zolt.
const auto kStartingFields = zoltFieldTexts();

class ZoltFields : public ::testing::Test {
protected:
    void SetUp() override { Zolt::resetToDefaults(); }
    void TearDown() override { Zolt::resetToDefaults(); }
};

} // namespace

TEST_F(ZoltFields, EveryFieldByNameInDeclarationOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"playerTeam", "1"},
        {"playerVehicle", ""},
        {"playerSpecialInventory", "0,0,0,0"},
        {"playerSpecialEquipped", "0"},
        {"tris_current", "4000"},
        {"hexes_current", "2"},
        {"player_tier1Owned", "2,2"},
        {"player_tier2Owned", "1,1,1,1,1,1"},
        {"player_tier3Owned", "0,0,0,0,1,1"},
        {"player_tier4Owned", "0,0,0,0,0,1,1"},
        {"player_tier5Owned", "0,0,0,0,0,1"},
        {"playerSkin", "0"},
        {"winsWithRed", "0"},
        {"winsWithBlu", "0"},
        {"tank_rotSpeed", "7"},
        {"tank_movSpeed", "20"},
        {"tank_reloadTime", "3"},
        {"tank_prices", "1000,6000,30000,125000,250000"},
        {"tier1Vehs", "t1,h1"},
        {"tier2Vehs", "tn2,ts2,hs2,hn2,pt2,ph2"},
        {"tier3Vehs", "tn3,ts3,hs3,hn3,pt3,ph3"},
        {"tier4Vehs", "tn4,ts4,td4,hs4,hn4,pt4,ph4"},
        {"tier5Vehs", "tn5,ts5,td5,hs5,hn5,px5"},
        {"InputLeft", "0"},
        {"InputRight", "0"},
        {"InputFire", "false"},
        {"InputSpecial", "false"},
        {"InputPause", "false"},
        {"inSpecialNum", "0"},
        {"inFireNum", "0"},
        {"InputShowPause", "true"},
        {"InputShowSpecial", "true"},
        {"InputShowFire", "false"},
        {"InputCanMove", "true"},
        {"gameScoreTarget", "2"},
        {"playerReward", "0"},
        {"aiNodes", ""},
        {"spawnersTeam1", ""},
        {"spawnersTeam2", ""},
        {"activePlayerVehicle", ""},
        {"AISkin1", "0"},
        {"AISkin2", "0"},
        {"isPlayerAlive", "false"},
        {"game_dif_counter", "-5"},
        {"game_diff", "1"},
        {"timeToSpawn", "8"},
        {"timeToRespawn", "5"},
        {"volMus", "true"},
        {"camShake", "true"},
        {"controllerAlpha", "1"},
        {"controllerSize", "0.3"},
        {"nextFreeReward", ""},
    };
    EXPECT_EQ(zoltFieldTexts(), expected);
    // resetToDefaults() and the declared starting values must never drift apart.
    EXPECT_EQ(kStartingFields, expected);
}

TEST_F(ZoltFields, ChangedValuesAndObjectsReadByName) {
    engine::Scene scene;
    engine::GameObject* node1 = scene.createObject("node1");
    engine::GameObject* node2 = scene.createObject("node2");
    engine::GameObject* tank = scene.createObject("tn3/playable(Clone)");
    Zolt::aiNodes = {node1, node2};
    Zolt::spawnersTeam1 = {node2};
    Zolt::activePlayerVehicle = tank;
    Zolt::tris_current = -12;
    Zolt::inFireNum = 2.35f;
    Zolt::InputFire = true;
    Zolt::nextFreeReward = "06/11/2024 18:30:00";
    Zolt::playerSpecialInventory = {8, 0, 3, 1};

    EXPECT_EQ(zoltFieldText("aiNodes"), "node1,node2");
    EXPECT_EQ(zoltFieldText("spawnersTeam1"), "node2");
    EXPECT_EQ(zoltFieldText("spawnersTeam2"), "");
    EXPECT_EQ(zoltFieldText("activePlayerVehicle"), "tn3/playable(Clone)");
    EXPECT_EQ(zoltFieldText("tris_current"), "-12");
    EXPECT_EQ(zoltFieldText("inFireNum"), "2.35");
    EXPECT_EQ(zoltFieldText("InputFire"), "true");
    EXPECT_EQ(zoltFieldText("nextFreeReward"), "06/11/2024 18:30:00");
    EXPECT_EQ(zoltFieldText("playerSpecialInventory"), "8,0,3,1");

    for (const char* unknown : {"", "trisCurrent", "Tris_current", "tris_current ", "PickObject"})
        EXPECT_FALSE(zoltFieldText(unknown).has_value()) << unknown;

    Zolt::resetToDefaults();
    EXPECT_EQ(zoltFieldText("aiNodes"), "");
    EXPECT_EQ(zoltFieldText("activePlayerVehicle"), "");
}
