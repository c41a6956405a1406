// The controls through the real program and its script feeds, in a battle scene with no vehicle yet.
#include <gtest/gtest.h>

#include "tests/support/run_zolt.hpp"

using test_support::quoted;

TEST(BattleControlsEndToEnd, KeysGamepadAndFingerReachTheInputState)
{
    test_support::TempDir tmp;
    const auto script = std::filesystem::path(ZOLT_SOURCE_DIR) / "tests/e2e/battle_controls.zs";
    const auto r = test_support::zolt("--headless --prefs " + quoted(tmp / "p.db") + " --scene TDM_mars --script " +
                                          quoted(script),
                                      tmp);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
}
