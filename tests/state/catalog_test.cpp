/*
 * Pins down the rules of the vehicle catalogue, the difficulty steps and the values of a fresh
 * game, all kept as static state in Zolt. The tests set that state directly or through its
 * functions and then compare the whole ownership table, so an unwanted change to another vehicle
 * is noticed too. An ownership state is 2 for owned, 1 for open to purchase and 0 for still
 * closed. Because the state is shared by the whole process, the fixture resets it around every
 * test, and tests that run through a table of cases set their starting state for each one.
 */
#include "state/zolt.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

// The 27 codes tier by tier. A new vehicle has to be added here as well, or the ownership
// comparisons will not see it.
const std::vector<std::string> kCatalog = {"t1",  "h1",  "tn2", "ts2", "hs2", "hn2", "pt2", "ph2", "tn3",
                                           "ts3", "hs3", "hn3", "pt3", "ph3", "tn4", "ts4", "td4", "hs4",
                                           "hn4", "pt4", "ph4", "tn5", "ts5", "td5", "hs5", "hn5", "px5"};

using Ownership = std::map<std::string, int>;

// Takes a snapshot of every catalogue code, so two states can be compared as a whole and not
// vehicle by vehicle.
Ownership ownership() {
    Ownership all;
    for (const auto& code : kCatalog) all[code] = Zolt::getOwnageForTank(code);
    return all;
}

class Catalog : public ::testing::Test {
protected:
    void SetUp() override { Zolt::resetToDefaults(); }
    // Resets afterwards as well, so that tests outside this fixture do not inherit changed state.
    void TearDown() override { Zolt::resetToDefaults(); }
};

} // namespace

TEST_F(Catalog, TierIsTheListThatHoldsTheCode) {
    const std::map<std::string, int> expected = {
        {"t1", 1},  {"h1", 1},  {"tn2", 2}, {"ts2", 2}, {"hs2", 2}, {"hn2", 2}, {"pt2", 2}, {"ph2", 2},
        {"tn3", 3}, {"ts3", 3}, {"hs3", 3}, {"hn3", 3}, {"pt3", 3}, {"ph3", 3}, {"tn4", 4}, {"ts4", 4},
        {"td4", 4}, {"hs4", 4}, {"hn4", 4}, {"pt4", 4}, {"ph4", 4}, {"tn5", 5}, {"ts5", 5}, {"td5", 5},
        {"hs5", 5}, {"hn5", 5}, {"px5", 5},
        // Unknown codes count as tier 5; the digit in a code is never read.
        {"", 5},    {"zz9", 5}, {"T1", 5},  {"tn", 5},  {"tn2 ", 5}, {"xx2", 5},
    };
    for (const auto& [code, tier] : expected) EXPECT_EQ(Zolt::getTierForTank(code), tier) << '"' << code << '"';
}

TEST_F(Catalog, FreshGameOffersTierTwoAndThePremiums) {
    const Ownership expected = {
        {"t1", 2},  {"h1", 2},  {"tn2", 1}, {"ts2", 1}, {"hs2", 1}, {"hn2", 1}, {"pt2", 1},
        {"ph2", 1}, {"tn3", 0}, {"ts3", 0}, {"hs3", 0}, {"hn3", 0}, {"pt3", 1}, {"ph3", 1},
        {"tn4", 0}, {"ts4", 0}, {"td4", 0}, {"hs4", 0}, {"hn4", 0}, {"pt4", 1}, {"ph4", 1},
        {"tn5", 0}, {"ts5", 0}, {"td5", 0}, {"hs5", 0}, {"hn5", 0}, {"px5", 1},
    };
    EXPECT_EQ(ownership(), expected);
    EXPECT_EQ(Zolt::getOwnageForTank(""), 0);
    EXPECT_EQ(Zolt::getOwnageForTank("tn6"), 0);
    EXPECT_EQ(Zolt::CountOfTanksOwned(), 2);
    // Includes tiers that do not exist, which must give 0 and not read past a list. Tier 1 also
    // gives 0, although both of its vehicles are owned and CountOfTanksOwned counts them.
    for (int tier = -1; tier <= 6; ++tier) EXPECT_EQ(Zolt::getNumOfTierXOwned(tier), 0) << tier;
    EXPECT_EQ(Zolt::getNumOfPremsOwned(), 0);
}

TEST_F(Catalog, SetOwnageChangesOnlyThatVehicle) {
    const Ownership before = ownership();
    // Tier 1 vehicles stay owned whatever is asked, and unknown or empty codes are ignored, so
    // these four calls must leave no trace.
    Zolt::setOwnageForTank("t1", 0);
    Zolt::setOwnageForTank("h1", 1);
    Zolt::setOwnageForTank("nope", 2);
    Zolt::setOwnageForTank("", 2);
    EXPECT_EQ(ownership(), before);
    EXPECT_EQ(Zolt::player_tier1Owned, (std::array<int, 2>{2, 2}));

    Zolt::setOwnageForTank("td4", 2);
    Ownership expected = before;
    expected["td4"] = 2;
    EXPECT_EQ(ownership(), expected);
    EXPECT_EQ(Zolt::player_tier4Owned[2], 2); // index in the ownership array = position in the tier list
}

TEST_F(Catalog, CountsOfOwnedVehicles) {
    for (const char* code : {"ts2", "hn2", "pt2", "ph3", "td4", "ph4", "px5", "tn5"}) Zolt::setOwnageForTank(code, 2);
    // Eight vehicles set here plus t1 and h1, which are owned from the start.
    EXPECT_EQ(Zolt::CountOfTanksOwned(), 10);
    EXPECT_EQ(Zolt::getNumOfTierXOwned(1), 0);
    EXPECT_EQ(Zolt::getNumOfTierXOwned(2), 3);
    EXPECT_EQ(Zolt::getNumOfTierXOwned(3), 1);
    EXPECT_EQ(Zolt::getNumOfTierXOwned(4), 2);
    EXPECT_EQ(Zolt::getNumOfTierXOwned(5), 2);
    // Counts pt2, ph3 and ph4.
    EXPECT_EQ(Zolt::getNumOfPremsOwned(), 3); // "px5" does not count

    Zolt::resetToDefaults();
    Zolt::setOwnageForTank("px5", 2);
    EXPECT_EQ(Zolt::getNumOfPremsOwned(), 0);
    EXPECT_EQ(Zolt::CountOfTanksOwned(), 3);
}

TEST_F(Catalog, PurchaseOwnsTheVehicleAndOpensTheNextOfItsLine) {
    struct Case {
        const char* code;
        Ownership before;  // states set on top of a fresh game
        // Changes are relative to the state after before has been applied; a vehicle not named
        // here must stay as it was.
        Ownership changes; // every state that must differ afterwards
    };
    // A purchase raises the next vehicle from 0 to 1 but leaves it alone if it is already 1 or 2,
    // so buying ts2 cannot take back an owned ts3. Buying tn4 opens two vehicles, tn5 and td4,
    // while pt3 opens nothing, even with pt4 closed.
    const Case cases[] = {
        {"ts2", {}, {{"ts2", 2}, {"ts3", 1}}},
        {"ts2", {{"ts3", 2}}, {{"ts2", 2}}},
        {"hs3", {{"hs3", 1}, {"hs4", 1}}, {{"hs3", 2}}},
        {"tn4", {{"tn4", 1}}, {{"tn4", 2}, {"tn5", 1}, {"td4", 1}}},
        {"ts4", {{"ts4", 1}, {"td4", 2}, {"ts5", 2}}, {{"ts4", 2}}},
        {"td4", {{"td4", 1}}, {{"td4", 2}, {"td5", 1}}},
        {"hn5", {{"hn5", 1}}, {{"hn5", 2}}},
        {"pt3", {{"pt4", 0}}, {{"pt3", 2}}},
        {"px5", {}, {{"px5", 2}}},
        // Codes the garage never buys change nothing and do no harm.
        {"t1", {}, {}},
        {"", {}, {}},
        {"tnx", {}, {}},
        {"zz2", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Zolt::resetToDefaults();
        for (const auto& [code, state] : c.before) Zolt::setOwnageForTank(code, state);
        Ownership expected = ownership();
        for (const auto& [code, state] : c.changes) expected[code] = state;
        // purchaseVehicle changes ownership and leaves both currencies alone, so the price has to
        // be taken by whoever calls it.
        const int tris = Zolt::tris_current, hexes = Zolt::hexes_current;
        Zolt::purchaseVehicle(c.code);
        EXPECT_EQ(ownership(), expected);
        EXPECT_EQ(Zolt::tris_current, tris);
        EXPECT_EQ(Zolt::hexes_current, hexes);
    }
}

TEST_F(Catalog, DifficultyFollowsWinsAndLosses) {
    struct Case {
        int level, counter;
        const char* battles; // W victory, L defeat, as the battle end applies them
        int endLevel, endCounter;
    };
    // Level 1 rises when the counter reaches 5 and restarts at -2 on level 2. Levels 1 and 2 drop
    // when it reaches -6 and restart at 0. In {1, 4, "WLLLL"} the win makes 5, so level 2 at -2;
    // four defeats then make -6, so back to level 1 at 0.
    const Case cases[] = {
        {1, -5, "L", 0, 0},      // a fresh game's first defeat drops to the gentlest level
        {1, -5, "W", 1, -4},
        {0, 0, "W", 1, 0},       // one win lifts level 0
        {0, -5, "L", 0, 0},      // level 0 cannot drop further
        {0, -3, "W", 0, -2},     // still in deficit: no change
        {1, 4, "W", 2, -2},
        {1, 3, "W", 1, 4},
        {1, -5, "WWWWWWWWWW", 2, -2},
        {2, -5, "L", 1, 0},
        {2, -2, "W", 2, -1},
        {2, 0, "W", 2, 0},       // at the top level the counter never rises above 0
        {2, -2, "LLLL", 1, 0},   // four losses right after reaching level 2
        {1, 4, "WLLLL", 1, 0},
        {1, 0, "LLLLLL", 0, 0},
        {0, 0, "LLLLLW", 0, -4},
    };
    for (const Case& c : cases) {
        Zolt::game_diff = c.level;
        Zolt::game_dif_counter = c.counter;
        for (const char* b = c.battles; *b; ++b) {
            // The counter has to move before adjustDif, which only judges the value it finds.
            Zolt::game_dif_counter += *b == 'W' ? 1 : -1;
            Zolt::adjustDif();
        }
        EXPECT_EQ(Zolt::game_diff, c.endLevel) << c.level << "/" << c.counter << " " << c.battles;
        EXPECT_EQ(Zolt::game_dif_counter, c.endCounter) << c.level << "/" << c.counter << " " << c.battles;
    }
}

TEST_F(Catalog, FreshGameState) {
    EXPECT_EQ(Zolt::tris_current, 4000);
    EXPECT_EQ(Zolt::hexes_current, 2);
    EXPECT_EQ(Zolt::playerSpecialInventory, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Zolt::playerSpecialEquipped, 0);
    EXPECT_EQ(Zolt::playerSkin, 0);
    EXPECT_EQ(Zolt::playerTeam, 1);
    EXPECT_EQ(Zolt::playerVehicle, "");
    EXPECT_TRUE(Zolt::volMus);
    EXPECT_TRUE(Zolt::camShake);
    EXPECT_EQ(Zolt::controllerAlpha, 1.0f);
    EXPECT_EQ(Zolt::controllerSize, 0.3f);
    EXPECT_EQ(Zolt::game_diff, 1);
    EXPECT_EQ(Zolt::game_dif_counter, -5);
    EXPECT_EQ(Zolt::tank_prices, (std::array<int, 5>{1000, 6000, 30000, 125000, 250000}));

    Zolt::playerRewarded(150);
    Zolt::playerRewarded(25);
    // Rewards add up until something resets them: 150 + 25, starting from 0.
    EXPECT_EQ(Zolt::playerReward, 175);
}
