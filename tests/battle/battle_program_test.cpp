// The battle start through the real program, headless, with the offscreen renderer for its pictures.
#include <gtest/gtest.h>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

TEST(BattleProgram, TeamBattleCountsDownWithItsObjective)
{
    test_support::TempDir tmp;
    const std::string script = std::string("'") + ZOLT_SOURCE_DIR + "/tests/e2e/battle_countdown.zs'";
    const auto r = test_support::zolt("--headless --scene TDM_mars --script " + script + " --screenshot-dir " +
                                          test_support::quoted(tmp.path()),
                                      tmp);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::exists(tmp / "countdown.png"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "arrived.png"));
}
