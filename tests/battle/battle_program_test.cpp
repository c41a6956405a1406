// The battle start through the real program, headless, with the offscreen renderer for its pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

// Each test runs the game once with a script and a picture folder, then judges it from outside:
// the exit code first, then the pictures by file name, whose content is not compared.
TEST(BattleProgram, TeamBattleCountsDownWithItsObjective)
{
    test_support::TempDir tmp;
    // The single quotes keep a source path with spaces together as one argument.
    const std::string script = std::string("'") + ZOLT_SOURCE_DIR + "/tests/e2e/battle_countdown.zs'";
    const auto r = test_support::zolt("--headless --scene TDM_mars --script " + script + " --screenshot-dir " +
                                          test_support::quoted(tmp.path()),
                                      tmp);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::exists(tmp / "countdown.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "arrived.png"));
}

TEST(BattleProgram, AnAutopilotBattleOnScreen)
{
    test_support::TempDir tmp;
    // Kept with the other screenshots of the run, for a person to look at.
    const char* out = std::getenv("ZOLT_TEST_OUT");
    // Only the pictures follow ZOLT_TEST_OUT; the preferences file below stays in the temporary
    // folder either way.
    const std::filesystem::path shots = out ? std::filesystem::path(out) : tmp.path();
    const auto r = test_support::zolt("--headless --autopilot --seed 3 --scene TDM_mars --target 2 --prefs " +
                                          test_support::quoted(tmp / "p.db") + " --script " + test_support::script("autopilot_look.zs") +
                                          " --screenshot-dir " + test_support::quoted(shots),
                                      tmp);
    // A failed run stops the test here and shows the program's output, so missing pictures aren't
    // reported on top.
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* shot : {"autopilot_arrived.png", "autopilot_fight.png", "autopilot_later.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}
