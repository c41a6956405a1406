// The real program, headless, with its progress in a temporary folder: the first-run tutorial
// across launches, and the free reward's wait on the game's clock.
#include <gtest/gtest.h>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::script;

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

std::string launch(const std::filesystem::path& prefs, const char* name, const std::string& more = "")
{
    return "--headless --seed 5 --prefs " + quoted(prefs) + " --script " + script(name) + more;
}

void set(const std::filesystem::path& prefs, const std::string& kv, const test_support::TempDir& tmp)
{
    const Outcome r = zolt("prefs set --prefs " + quoted(prefs) + " " + kv, tmp);
    ASSERT_EQ(r.code, 0) << kv << ": " << r.err;
}

} // namespace

TEST(MenuProgram, TheTutorialsChoiceAndTheProgressSurviveARestart)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    const Outcome first = zolt(launch(prefs, "first_run_tutorial.zs"), tmp);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("SKIPPABLE TUTORIAL SLIDESHOW"), std::string::npos);

    const Outcome dump = zolt("prefs dump --prefs " + quoted(prefs), tmp);
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("firstRun\tint\t1"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("playerVehicle\tstring\tt1"), std::string::npos) << dump.out;

    // Progress made since: a launch that wrote the defaults again would lose it.
    set(prefs, "tris_current int 5432", tmp);
    set(prefs, "hexes_current int 9", tmp);
    const Outcome second = zolt(launch(prefs, "back_on_main_screen.zs"), tmp);
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.err.find("SKIPPABLE TUTORIAL SLIDESHOW"), std::string::npos);
}

TEST(MenuProgram, QuittingBeforeSelectBringsTheTutorialBack)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    const Outcome early = zolt(launch(prefs, "first_run_quit_early.zs"), tmp);
    ASSERT_EQ(early.code, 0) << early.err;
    // The marker is kept, so the saved progress loads; the vehicle was never saved, so the
    // tutorial runs again and then saves as on a first launch.
    set(prefs, "tris_current int 5432", tmp);
    const Outcome again = zolt(launch(prefs, "first_run_tutorial.zs"), tmp);
    ASSERT_EQ(again.code, 0) << again.err;
    set(prefs, "hexes_current int 9", tmp);
    const Outcome main = zolt(launch(prefs, "back_on_main_screen.zs"), tmp);
    EXPECT_EQ(main.code, 0) << main.err;
}

TEST(MenuProgram, TheFreeRewardsWaitRunsOnTheGamesClock)
{
    struct Case {
        const char* name;
        const char* stored;
        const char* script;
    };
    const Case cases[] = {
        {"1:29:05 to go", "2026-12-24T10:00:00+00:00", "free_reward_clock.zs"},
        {"the clock was set back a day", "2026-12-25T10:00:00+00:00", "free_reward_set_back.zs"},
        {"a damaged text", "'half past never'", "free_reward_damaged.zs"},
    };
    for (const Case& c : cases) {
        test_support::TempDir tmp;
        const auto prefs = tmp / "progress.db";
        set(prefs, "firstRun int 1", tmp);
        set(prefs, "playerVehicle string t1", tmp);
        set(prefs, "tris_current int 4000", tmp);
        set(prefs, std::string("nextFreeReward string ") + c.stored, tmp);
        const Outcome r = zolt(launch(prefs, c.script, " --scene menu --clock 2026-12-24T08:30:55+00:00"), tmp);
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    }
}
