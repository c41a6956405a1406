// The spawning rules with no scene: tiers, the bots' vehicles and skins, free spawn points, and the
// stored settings that a battle makes sound before it uses them.
#include "battle/spawn_rules.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/random.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"

namespace {

// Checks the rules a battle uses to pick tiers, bot vehicles, skins and spawn points, and to
// replace stored settings that are out of range. The random stream starts from the same seed for
// each test. The Zolt state, which holds the vehicle catalog, is shared by the whole program, so
// it is reset before and after each test and a changed catalog can't leak into the next. Random
// picks are gathered into a set and compared whole, which catches a missing result as well as a
// forbidden one.
class SpawnRules : public ::testing::Test {
protected:
    void SetUp() override { Zolt::resetToDefaults(); }
    void TearDown() override { Zolt::resetToDefaults(); }
    engine::RandomStream random{42};
};

} // namespace

TEST_F(SpawnRules, TiersStayAtTheFirstTierAndOtherwiseMoveOneInThreeByOne)
{
    EXPECT_EQ(makeTiers(1, 4, random), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(makeTiers(3, 0, random).empty());
    for (const int player : {2, 3, 5}) {
        std::map<int, int> seen;
        // 30000 draws come from 10000 lists of three. A neighbouring tier is expected 5000 times
        // with a spread of about 65, so the tolerance of 0.02, or 600 draws, leaves room for
        // chance but not for a wrong share.
        const int draws = 30000;
        for (int i = 0; i < draws / 3; ++i)
            for (int t : makeTiers(player, 3, random)) ++seen[t];
        // The size is checked before the lookups below, since operator[] would add a missing tier
        // as a zero entry and hide the gap.
        EXPECT_EQ(seen.size(), 3u) << player;
        EXPECT_NEAR(seen[player] / double(draws), 2.0 / 3.0, 0.02) << player;
        EXPECT_NEAR(seen[player - 1] / double(draws), 1.0 / 6.0, 0.02) << player;
        EXPECT_NEAR(seen[player + 1] / double(draws), 1.0 / 6.0, 0.02) << player;
    }
}

TEST_F(SpawnRules, BotsNeverGetPremiumVehiclesAndTierSixServesFromTierFive)
{
    const struct {
        int tier;
        std::set<std::string> expected;
    } cases[] = {
        {1, {"t1", "h1"}},
        {3, {"tn3", "ts3", "hs3", "hn3"}},
        {4, {"tn4", "ts4", "td4", "hs4", "hn4"}},
        {5, {"tn5", "ts5", "td5", "hs5", "hn5"}},
        {6, {"tn5", "ts5", "td5", "hs5", "hn5"}},
        {0, {"tn5", "ts5", "td5", "hs5", "hn5"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // With at most five codes to find, 500 draws make a missed one practically impossible as
        // long as the draw is roughly even.
        for (int i = 0; i < 500; ++i) seen.insert(randomBotVehicle(c.tier, random));
        EXPECT_EQ(seen, c.expected) << c.tier;
    }
    Zolt::tier2Vehs = {"pt2", "ph2"}; // a catalog with nothing but premiums must not hang the draw
    EXPECT_EQ(randomBotVehicle(2, random), "t1");
}

TEST_F(SpawnRules, SkinsByThePlayersSkinAndTeam)
{
    const struct {
        int playerSkin, team, playerTeam;
        std::set<int> expected;
    } cases[] = {
        {0, 1, 1, {0}}, {0, 2, 1, {0}},
        {6, 2, 2, {6}}, {6, 1, 2, {1, 2}},  // blue player in 6: red bots wear 1 or 2
        {3, 1, 1, {3}}, {3, 2, 1, {3, 4}},
        {99, 1, 1, {0}}, {99, 2, 1, {0}},   // stored values out of range play as skin 0
        {-3, 1, 2, {0}}, {-3, 2, 2, {0}},
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(botSkin(c.playerSkin, c.team, c.playerTeam, random));
        EXPECT_EQ(seen, c.expected) << c.playerSkin << " team " << c.team;
    }
}

TEST_F(SpawnRules, FreeSpawnPointsOnly)
{
    // Only presence is tested here: the result is empty when no point is free, while index 0 is a
    // valid pick.
    EXPECT_FALSE(pickFreeSpawn({}, random));
    EXPECT_FALSE(pickFreeSpawn({false, false, false}, random));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(pickFreeSpawn({false, false, true, false}, random), 2);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(*pickFreeSpawn({true, false, true, true}, random));
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3}));
}

TEST_F(SpawnRules, PathsAndModelNames)
{
    EXPECT_EQ(vehiclePath("tn3", "playable"), "prefabs/vehicle/tn3/playable");
    EXPECT_EQ(vehiclePath("h1", "AI"), "prefabs/vehicle/h1/AI");
    EXPECT_EQ(modelNameOf("AI(Clone)"), "AI");
    EXPECT_EQ(modelNameOf("playable(Clone)(Clone)"), "playable");
    EXPECT_EQ(modelNameOf("AI"), "AI");
}

TEST_F(SpawnRules, StoredValuesOutOfRangePlayAsSoundOnes)
{
    // One stored number goes through all four settings, which treat a bad value differently. For 9
    // the team becomes 1 and the skin and mod fall back to 0, but the difficulty is held at its
    // top value 2.
    const struct {
        int stored, team, skin, difficulty, mod;
    } numbers[] = {
        {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {7, 1, 7, 2, 0}, {0, 1, 0, 0, 0},
        {-3, 1, 0, 0, 0}, {9, 1, 0, 2, 0}, {99, 1, 0, 2, 0}, {4, 1, 4, 2, 4}, {6, 1, 6, 2, 0},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(battleTeam(n.stored), n.team) << n.stored;
        EXPECT_EQ(battleSkin(n.stored), n.skin) << n.stored;
        EXPECT_EQ(battleDifficulty(n.stored), n.difficulty) << n.stored;
        EXPECT_EQ(battleMod(n.stored), n.mod) << n.stored;
    }
    for (const char* code : {"t1", "h1", "tn3", "px5", "ph4"}) EXPECT_EQ(battleVehicle(code), code);
    // The code has to match exactly: other letter case, as in TN3, or a trailing blank falls back
    // to t1.
    for (const char* code : {"", "zz9", "TN3", "tn6", "t1 "}) EXPECT_EQ(battleVehicle(code), "t1") << code;
}
