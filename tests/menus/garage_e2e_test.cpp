// The garage through the real program, as a player drives it: a purchase in the factory opens
// the next vehicle of its line, the selection is saved, and the next launch finds both.
#include <gtest/gtest.h>

#include "tests/support/run_zolt.hpp"

using test_support::script;

using test_support::quoted;
using test_support::zolt;

TEST(GarageProgram, APurchaseAndASelectionSurviveTheNextLaunch)
{
    test_support::TempDir tmp;
    const std::string prefs = quoted(tmp / "p.db");
    // A player past the first run, driving the starting tank with exactly the price of the next one.
    ASSERT_EQ(zolt("--headless --prefs " + prefs + " --seconds 0.1", tmp).code, 0);
    for (const char* set : {"firstRun int 1", "playerVehicle string t1", "tris_current int 6000"})
        ASSERT_EQ(zolt("prefs set --prefs " + prefs + " " + set, tmp).code, 0) << set;

    const auto first = zolt("--headless --prefs " + prefs + " --scene menu --script " + script("garage_purchase.zs"), tmp);
    ASSERT_EQ(first.code, 0) << first.err;
    const auto second =
        zolt("--headless --prefs " + prefs + " --scene menu --script " + script("garage_after_purchase.zs"), tmp);
    EXPECT_EQ(second.code, 0) << second.err;
}

TEST(GarageProgram, TheFreeRewardOpensTheRewardBoxAndComesBackAnHourAndAHalfLater)
{
    test_support::TempDir tmp;
    const std::string prefs = quoted(tmp / "p.db");
    ASSERT_EQ(zolt("--headless --prefs " + prefs + " --seconds 0.1", tmp).code, 0);
    for (const char* set : {"firstRun int 1", "playerVehicle string t1"})
        ASSERT_EQ(zolt("prefs set --prefs " + prefs + " " + set, tmp).code, 0) << set;
    const std::string run = "--headless --prefs " + prefs + " --clock 2026-12-24T10:00:00+00:00 --scene menu --script ";

    const auto take = zolt(run + script("free_reward_take.zs"), tmp, "TZ=UTC0");
    ASSERT_EQ(take.code, 0) << take.err;
    const auto wait = zolt(run + script("free_reward_wait.zs"), tmp, "TZ=UTC0");
    EXPECT_EQ(wait.code, 0) << wait.err;

    // A damaged or foreign value never locks the player out.
    for (const char* stored : {"tomorrow", "2026-12-24 11:30", ""}) {
        ASSERT_EQ(zolt("prefs set --prefs " + prefs + " nextFreeReward string '" + stored + "'", tmp).code, 0);
        const auto now = zolt(run + script("free_reward_now.zs"), tmp, "TZ=UTC0");
        EXPECT_EQ(now.code, 0) << stored << ": " << now.err;
    }
}

TEST(GarageProgram, AFirstLaunchWalksEveryScreenAndTheQuitDialogEndsTheProgram)
{
    test_support::TempDir tmp;
    const std::string prefs = quoted(tmp / "p.db");
    const auto walk = zolt("--headless --prefs " + prefs + " --seed 7 --clock 2026-12-24T10:00:00+00:00 --script " +
                               script("garage_whole_flow.zs"),
                           tmp);
    ASSERT_EQ(walk.code, 0) << walk.err;
    const auto quit = zolt("--headless --prefs " + prefs + " --seed 7 --script " + script("garage_quit.zs"), tmp);
    EXPECT_EQ(quit.code, 0) << quit.err;
}
