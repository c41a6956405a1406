/*
 * Checks that the static game state in Zolt can be read as text by field name, one field through
 * zoltFieldText or all of them in order through zoltFieldTexts. The state is shared by the whole
 * process, so the fixture resets it before and after each test. A snapshot taken at program start
 * is compared with what resetToDefaults() leaves. The other tests move values off their defaults,
 * reset them, or store bytes that are not UTF-8.
 */
#include "state/zolt.hpp"
#include "state/zolt_fields.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    // A vector of pairs makes the order and number of fields part of the check, not only their
    // texts. Lists are joined with commas without spaces, flags read true or false, and an empty
    // list or unset object reads as empty text.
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
    // The nearest float to 2.35 is about 2.3499999, so the text must be the short decimal form and
    // not the digits of the widened value.
    EXPECT_EQ(zoltFieldText("inFireNum"), "2.35");
    EXPECT_EQ(zoltFieldText("InputFire"), "true");
    EXPECT_EQ(zoltFieldText("nextFreeReward"), "06/11/2024 18:30:00");
    EXPECT_EQ(zoltFieldText("playerSpecialInventory"), "8,0,3,1");

    // An unknown name gives no value at all, unlike spawnersTeam2 above, which is known and reads
    // as empty text. Names match exactly: a missing underscore, a different capital or a trailing
    // space is enough to miss.
    for (const char* unknown : {"", "trisCurrent", "Tris_current", "tris_current ", "PickObject"})
        EXPECT_FALSE(zoltFieldText(unknown).has_value()) << unknown;

    // The scene is local to this test and is gone before TearDown runs, so the references to its
    // objects are dropped here while it still stands.
    Zolt::resetToDefaults();
    EXPECT_EQ(zoltFieldText("aiNodes"), "");
    EXPECT_EQ(zoltFieldText("activePlayerVehicle"), "");
}

TEST_F(ZoltFields, ResetPutsBackTheDeclaredValueOfEveryField) {
    // Every field but the object references (covered above) moved off its declared value.
    Zolt::playerTeam = 2;
    Zolt::playerVehicle = "tn3";
    Zolt::playerSpecialInventory = {1, 2, 3, 4};
    Zolt::playerSpecialEquipped = 3;
    Zolt::tris_current = 5;
    Zolt::hexes_current = 6;
    Zolt::player_tier1Owned = {0, 1};
    Zolt::player_tier2Owned = {2, 2, 2, 2, 2, 2};
    Zolt::player_tier3Owned = {2, 2, 2, 2, 2, 2};
    Zolt::player_tier4Owned = {2, 2, 2, 2, 2, 2, 2};
    Zolt::player_tier5Owned = {2, 2, 2, 2, 2, 2};
    Zolt::playerSkin = 7;
    Zolt::winsWithRed = 8;
    Zolt::winsWithBlu = 9;
    Zolt::tank_rotSpeed = 1.5f;
    Zolt::tank_movSpeed = 2.5f;
    Zolt::tank_reloadTime = 3.5f;
    Zolt::tank_prices = {1, 2, 3, 4, 5};
    Zolt::tier1Vehs = {"x"};
    // The lists change in length as well as content, so the reset has to restore whole lists:
    // tier2Vehs drops to five names, tier3Vehs becomes empty and tier4Vehs grows to eight.
    Zolt::tier2Vehs.pop_back();
    Zolt::tier3Vehs.clear();
    Zolt::tier4Vehs.push_back("td9");
    Zolt::tier5Vehs[0] = "?";
    Zolt::InputLeft = 3;
    Zolt::InputRight = 4;
    Zolt::InputFire = true;
    Zolt::InputSpecial = true;
    Zolt::InputPause = true;
    Zolt::inSpecialNum = 1.0f;
    Zolt::inFireNum = 2.0f;
    Zolt::InputShowPause = false;
    Zolt::InputShowSpecial = false;
    Zolt::InputShowFire = true;
    Zolt::InputCanMove = false;
    Zolt::gameScoreTarget = 50;
    Zolt::playerReward = 700;
    Zolt::AISkin1 = 3;
    Zolt::AISkin2 = 4;
    Zolt::isPlayerAlive = true;
    Zolt::game_dif_counter = 4;
    Zolt::game_diff = 2;
    Zolt::timeToSpawn = 1.0f;
    Zolt::timeToRespawn = 2.0f;
    Zolt::volMus = false;
    Zolt::camShake = false;
    Zolt::controllerAlpha = 0.5f;
    Zolt::controllerSize = 0.6f;
    Zolt::nextFreeReward = "later";
    const auto changed = zoltFieldTexts();
    // The loop below uses one index for both lists, so a difference in length must stop the test
    // here.
    ASSERT_EQ(changed.size(), kStartingFields.size());
    for (size_t i = 0; i < changed.size(); ++i) {
        const std::string& name = changed[i].first;
        if (name == "aiNodes" || name == "spawnersTeam1" || name == "spawnersTeam2" || name == "activePlayerVehicle")
            continue;
        // A field still at its starting text would pass the reset check below without proving
        // anything. A field added to zoltFieldTexts() therefore fails here until this test moves
        // it too.
        EXPECT_NE(changed[i].second, kStartingFields[i].second) << name << " was not moved by this test";
    }
    Zolt::resetToDefaults();
    EXPECT_EQ(zoltFieldTexts(), kStartingFields);
}

TEST_F(ZoltFields, TextsThatAreNotUtf8ComeOutAsReplacementCharacters) {
    // A hand-edited progress file can put any bytes into the saved texts; the script's dump
    // turns every field into JSON, which takes UTF-8 only.
    Zolt::playerVehicle = "t\xE9";
    // 0xFF never occurs in UTF-8 and 0xC3 is a lead byte with nothing after it, so each becomes
    // its own U+FFFD, which is EF BF BD in UTF-8.
    Zolt::nextFreeReward = "\xFF\xC3";
    EXPECT_EQ(zoltFieldText("playerVehicle"), "t\xEF\xBF\xBD");
    EXPECT_EQ(zoltFieldText("nextFreeReward"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [name, value] : zoltFieldTexts()) fields[name] = value;
    // With its default error handling dump() throws on invalid UTF-8, so a single unreplaced byte
    // would fail here.
    EXPECT_NO_THROW(fields.dump());
}
