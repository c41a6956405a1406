// The vehicle rules with no scene: numbers from the tier code, hits, and the shield and repair mods.
#include "vehicles/vehicle_rules.hpp"

#include <gtest/gtest.h>

// A model row holds tank or hover, tier code, hit point multiplier, damage multiplier and the
// model's own hit points. T4 starts from 700 and 175: 700 x 1.1 is 770, and 175 x 0.9 is 157.5,
// cut to 157. The unknown code "t1" starts from the model's 333: doubled it gives 666 hit points,
// while a quarter, 83.25, is cut to 83.
TEST(VehicleNumbers, FromTierCodeAndMultipliers)
{
    const struct {
        VehicleModel model;
        VehicleNumbers expected;
    } cases[] = {
        {{true, "T1", 1, 1, 100}, {400, 400, 100}},
        {{true, "T3", 1, 1, 100}, {600, 600, 150}},
        {{true, "T5", 1, 1, 100}, {800, 800, 200}},
        {{true, "T4", 1.1f, 0.9f, 100}, {770, 770, 157}},  // 770.0, 157.5 truncated
        // A tank of no known tier keeps the model's hit points and deals a quarter, before the multipliers.
        {{true, "T9", 1, 1, 100}, {100, 100, 25}},
        {{true, "t1", 2, 1, 333}, {666, 666, 83}},        // exact case: "t1" is no tier code
        {{false, "H1", 1, 1, 100}, {300, 300, 134}},
        {{false, "H2", 1, 1.5f, 100}, {350, 350, 250}},    // 250.5 stored as 250
        {{false, "H4", 1, 1, 100}, {450, 450, 234}},
        {{false, "H5", 1, 1, 100}, {500, 500, 267}},       // any other hover code
        {{false, "T1", 1, 1, 100}, {500, 500, 267}},       // a hover never reads the tank table
        // "Tx5" ignores the kind and the multipliers.
        {{true, "Tx5", 3, 3, 100}, {1000, 1000, 300}},
        {{false, "Tx5", 0.5f, 0.5f, 100}, {1000, 1000, 300}},
    };
    for (const auto& c : cases) {
        const VehicleNumbers n = deriveVehicleNumbers(c.model);
        SCOPED_TRACE(c.model.tierCode + (c.model.tank ? " tank" : " hover"));
        EXPECT_EQ(n.health, c.expected.health);
        // Current and maximum hit points come out equal in every row: a vehicle starts at full
        // health.
        EXPECT_EQ(n.maxHP, c.expected.maxHP);
        EXPECT_EQ(n.damage, c.expected.damage);
    }
}

// A target holds its hit points, its shield state (0 none, 1 up, 2 recharging) and whether it is
// already destroyed. Health is not clamped, so 50 less 100 stays at -50. For a destroyed target
// neither the health nor the death is repeated, which keeps whatever follows a death from
// happening twice.
TEST(VehicleHits, ShieldStopsThemDeathComesOnce)
{
    const struct {
        HitTarget target;
        int dmg;
        HitResult expected;
        const char* why;
    } cases[] = {
        {{400, 0, false}, 100, {300, false}, "a plain hit"},
        {{100, 0, false}, 100, {0, true}, "exactly the remaining hit points destroy"},
        {{50, 0, false}, 100, {-50, true}, "more than enough"},
        {{400, 1, false}, 1000, {400, false}, "the shield is up"},
        {{400, 2, false}, 100, {300, false}, "recharging: hits count"},
        {{0, 0, true}, 100, {0, false}, "a destroyed vehicle takes no second death"},
        {{-20, 2, true}, 5, {-20, false}, "nor a late laser tick"},
    };
    for (const auto& c : cases) {
        const HitResult r = applyHit(c.target, c.dmg);
        EXPECT_EQ(r.health, c.expected.health) << c.why;
        EXPECT_EQ(r.dies, c.expected.dies) << c.why;
    }
}

// Kind n draws on stock[n - 1], so the shield, kind 2, uses the second entry and the repair, kind
// 4, the fourth. Using the last one sets equipped to 0, but a kind that was already out of stock
// stays equipped and simply does not start.
TEST(VehicleMods, WhichModStartsAndWhatItUsesUp)
{
    // A state in which nothing but the equipped kind and the stock can prevent a start: the
    // control is pressed, and the button and shield keep their defaults.
    auto ready = [](int equipped, std::array<int, 4> stock) {
        ModState s;
        s.health = 300;
        s.maxHP = 400;
        s.equipped = equipped;
        s.stock = stock;
        s.inputSpecial = true;
        return s;
    };
    struct Case {
        ModState s;
        ModStarted started;
        int equippedAfter;
        std::array<int, 4> stockAfter;
        const char* why;
    };
    std::vector<Case> cases = {
        {ready(2, {0, 3, 0, 0}), ModStarted::Shield, 2, {0, 2, 0, 0}, "shield"},
        {ready(4, {0, 0, 0, 2}), ModStarted::Repair, 4, {0, 0, 0, 1}, "repair"},
        {ready(2, {0, 1, 0, 0}), ModStarted::Shield, 0, {0, 0, 0, 0}, "the last one unequips"},
        {ready(2, {0, 0, 0, 0}), ModStarted::None, 2, {0, 0, 0, 0}, "none in stock"},
        {ready(1, {5, 0, 0, 0}), ModStarted::None, 1, {5, 0, 0, 0}, "the laser belongs to the gun"},
        {ready(3, {0, 0, 5, 0}), ModStarted::None, 3, {0, 0, 5, 0}, "so does the reload"},
        {ready(6, {9, 9, 9, 9}), ModStarted::None, 6, {9, 9, 9, 9}, "a stored kind out of range is no mod"},
        {ready(-1, {9, 9, 9, 9}), ModStarted::None, -1, {9, 9, 9, 9}, "nor is a negative one"},
    };
    // This case and the next two each begin with a mod that would start and change one condition,
    // so a failure points at that condition.
    Case held{ready(2, {0, 3, 0, 0}), ModStarted::None, 2, {0, 3, 0, 0}, "the control is not pressed"};
    held.s.inputSpecial = false;
    Case hidden{ready(4, {0, 0, 0, 3}), ModStarted::None, 4, {0, 0, 0, 3}, "the button is off (a mod runs)"};
    hidden.s.showSpecial = false;
    Case recharging{ready(2, {0, 3, 0, 0}), ModStarted::None, 2, {0, 3, 0, 0}, "the shield recharges"};
    recharging.s.shieldStat = 2;
    cases.insert(cases.end(), {held, hidden, recharging});
    for (auto& c : cases) {
        // startMod changes its argument in place, so it works on a copy.
        ModState s = c.s;
        EXPECT_EQ(startMod(s), c.started) << c.why;
        EXPECT_EQ(s.equipped, c.equippedAfter) << c.why;
        EXPECT_EQ(s.stock, c.stockAfter) << c.why;
        // Checked only after a start, because one of the refused cases has the button hidden from
        // the beginning.
        if (c.started != ModStarted::None) {
            EXPECT_FALSE(s.showSpecial) << c.why;
        }
    }
}

// Half the maximum is added in whole numbers and the sum is capped at the maximum. 360 + 200 would
// be 560 and stops at 400; 401 / 2 is 200, so 1 becomes 201. Health below zero counts as it
// stands: -30 + 200 is 170.
TEST(VehicleMods, RepairRestoresHalfUpToTheMaximum)
{
    const struct {
        int health, maxHP, expected;
    } cases[] = {
        {100, 400, 300}, {360, 400, 400}, {400, 400, 400}, // at 90 % and at full health it stops at the maximum
        {1, 401, 201},                                     // an odd maximum restores 200
        {-30, 400, 170},
    };
    for (const auto& c : cases) EXPECT_EQ(repairedHealth(c.health, c.maxHP), c.expected) << c.health << "/" << c.maxHP;

    // The same rule through startMod: the whole 200 arrives at once, before any countdown step,
    // while the vehicle is held in place and the ten seconds begin.
    ModState s;
    s.health = 100;
    s.maxHP = 400;
    s.equipped = 4;
    s.stock = {0, 0, 0, 1};
    s.inputSpecial = true;
    ASSERT_EQ(startMod(s), ModStarted::Repair);
    EXPECT_EQ(s.health, 300);
    EXPECT_FALSE(s.canMove);
    EXPECT_FLOAT_EQ(s.specialNum, 10.0f);
}

// The special button's countdown steps, 0.1 s each, until a step reports it has run out.
static int stepsUntilDone(ModState& s, bool (*step)(ModState&))
{
    // Starts at 1 because the step that reports the end is counted too. A countdown that never
    // ends gives 1000, far outside what the tests accept, instead of hanging.
    int n = 1;
    while (!step(s) && n < 1000) ++n;
    return n;
}

// Runs the shield through its order: startMod raises it for 5 seconds, killShield begins 7 seconds
// of recharging, and restoreShield returns it to 0. With a stock of 3 the mod stays equipped; with
// 1 it is unequipped at the start, which decides whether the button returns.
TEST(VehicleMods, ShieldTimeline)
{
    for (const int stock : {3, 1}) {
        SCOPED_TRACE(stock);
        ModState s;
        s.equipped = 2;
        s.stock = {0, stock, 0, 0};
        s.inputSpecial = true;
        ASSERT_EQ(startMod(s), ModStarted::Shield);
        EXPECT_EQ(s.shieldStat, 1);
        EXPECT_FLOAT_EQ(s.specialNum, 5.0f);
        // 5.0 in steps of 0.1 is 50 steps. One step either way is allowed because 0.1 has no exact
        // binary form and repeated subtraction can end just beside zero.
        EXPECT_NEAR(stepsUntilDone(s, shieldTimerStep), 50, 1);
        EXPECT_FALSE(s.showSpecial) << "the shield's countdown never brings the button back";
        killShield(s);
        EXPECT_EQ(s.shieldStat, 2);
        EXPECT_FLOAT_EQ(s.specialNum, 7.0f);
        EXPECT_NEAR(stepsUntilDone(s, shieldTimerStep), 70, 1);
        // Even a finished recharge leaves the button hidden; only restoreShield may show it.
        EXPECT_FALSE(s.showSpecial);
        restoreShield(s);
        EXPECT_EQ(s.shieldStat, 0);
        EXPECT_EQ(s.showSpecial, stock > 1) << "the button comes back only while a mod is equipped";
    }
}

// Unlike the shield's countdown, specialTimerStep shows the button itself when its 10 seconds,
// about 100 steps, run out. With a stock of 1 the repair was unequipped when it started, so the
// button stays hidden.
TEST(VehicleMods, RepairButtonComesBackAfterItsCountdownWhileEquipped)
{
    for (const int stock : {2, 1}) {
        ModState s;
        s.health = 10;
        s.maxHP = 400;
        s.equipped = 4;
        s.stock = {0, 0, 0, stock};
        s.inputSpecial = true;
        ASSERT_EQ(startMod(s), ModStarted::Repair);
        EXPECT_NEAR(stepsUntilDone(s, specialTimerStep), 100, 1);
        EXPECT_EQ(s.showSpecial, stock > 1) << stock;
    }
}
