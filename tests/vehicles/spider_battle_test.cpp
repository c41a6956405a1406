// The walker in a whole battle: the real program, headless, with px5 as the stored vehicle and the
// autopilot at its controls, plays a team battle to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

// The player's vehicle in a dump line, and where it stood.
struct Seen {
    bool found = false;
    double x = 0, z = 0;
};

Seen playerWalker(const std::string& line)
{
    static const std::regex walker(
        R"rx("code":"px5","team":[12],"player":true,"health":-?\d+,"maxHP":1000,"pos":\[(-?[\d.e+-]+),(-?[\d.e+-]+),(-?[\d.e+-]+)\])rx");
    std::smatch m;
    if (!std::regex_search(line, m, walker)) return {};
    return {true, std::stod(m[1].str()), std::stod(m[3].str())};
}

} // namespace

TEST(SpiderBattle, TheAutopilotPlaysATeamBattleToItsEndInTheWalker)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    for (const char* kv : {"firstRun int 1", "playerVehicle string px5", "player_tier5Owned5 int 2"}) {
        Outcome set = zolt("prefs set --prefs " + quoted(prefs) + " " + kv, tmp);
        ASSERT_EQ(set.code, 0) << kv << ": " << set.err;
    }
    test_support::writeBytes(tmp / "battle.zs", "wait 10\ndump\nwait 20\ndump\nwait-for scene postRun 1800\n");
    Outcome r = zolt("--headless --autopilot --seed 7 --scene TDM_mars --target 5 --prefs " + quoted(prefs) +
                         " --script " + quoted(tmp / "battle.zs"),
                     tmp, "ALSOFT_DRIVERS=null");
    ASSERT_EQ(r.code, 0) << r.err << r.out.substr(0, 2000);

    const size_t split = r.out.find('\n');
    ASSERT_NE(split, std::string::npos) << r.out;
    const Seen early = playerWalker(r.out.substr(0, split)), later = playerWalker(r.out.substr(split + 1));
    ASSERT_TRUE(early.found) << "the player's vehicle is the walker: " << r.out.substr(0, split);
    if (later.found) {
        EXPECT_GT(std::hypot(later.x - early.x, later.z - early.z), 5.0) << "it walked";
    }
}
