// Whole control and push battles through the real program, headless, with the player's vehicle
// on autopilot: each plays to its end by its own mode's scoring and leaves for the reward screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::dumps;

namespace {

// Runs one seeded battle to completion. The preferences go into the test's own temp directory, so
// settings saved by one test can't reach the other.
test_support::Outcome battle(const test_support::TempDir& tmp, const std::string& scene, int target, const char* script)
{
    // Only the two paths are quoted, so a scene name must hold no spaces.
    return test_support::zolt("--headless --autopilot --seed 3 --scene " + scene + " --target " + std::to_string(target) +
                                  " --prefs " + test_support::quoted(tmp / "p.db") + " --script '" + ZOLT_SOURCE_DIR +
                                  "/tests/e2e/" + script + "'",
                              tmp);
}

} // namespace

TEST(ObjectiveBattles, AControlBattleOnCeresPlaysToItsTarget)
{
    test_support::TempDir tmp;
    const auto r = battle(tmp, "DOM_ceres", 200, "control_autopilot.zs");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const auto d = dumps(r.out);
    // The first dump is taken mid-battle and the second after it; stopping here on a wrong count
    // keeps d[1] within bounds.
    ASSERT_EQ(d.size(), 2u) << r.out;
    const auto& running = d[0]["battle"];
    EXPECT_EQ(running["mode"], "DOM");
    EXPECT_LE(running["vehicles"].size(), 4u) << "two a side at target 200";
    EXPECT_GE(running["vehicles"].size(), 2u);
    ASSERT_EQ(running["points"].size(), 2u);
    EXPECT_EQ(d[1]["scene"], "postRun");
    EXPECT_FALSE(d[1].contains("battle"));
}

TEST(ObjectiveBattles, AReactorPushOnMarsPlaysToTheGoalOrTheClock)
{
    test_support::TempDir tmp;
    const auto r = battle(tmp, "PUSH_mars", 1, "push_autopilot.zs");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const auto d = dumps(r.out);
    ASSERT_EQ(d.size(), 2u) << r.out;
    const auto& running = d[0]["battle"];
    EXPECT_EQ(running["mode"], "PUSH");
    EXPECT_LE(running["vehicles"].size(), 8u) << "four a side, less those on their way back";
    // Must stay an assertion that stops the test: reading a missing key from const JSON is
    // undefined.
    ASSERT_TRUE(running.contains("reactor"));
    // The tick at 8 s shows 4:59 and the one at 30 s is 22 later, hence 4:37.
    EXPECT_EQ(running["reactor"]["clock"], "4:37") << "30.5 s in: 5:00 at the start, 4:59 at 8 s";
    // Either side may win; only leaving the battle is checked.
    EXPECT_EQ(d[1]["scene"], "postRun");
}
