// Whole battles through the real program, headless, with the autopilot at the player's controls:
// a team battle from the countdown to the reward scene with its outcome booked, the pause from
// Escape and from the gamepad, replays from a seed, and short Control and Reactor battles held
// to the soak's checks (teams at their size, one respawn a death, everyone inside the arena).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_zolt.hpp"
#include "tests/support/soak_check.hpp"

using test_support::quoted;
using test_support::zolt;

namespace {

std::vector<nlohmann::json> dumps(const std::string& out)
{
    std::vector<nlohmann::json> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') all.push_back(nlohmann::json::parse(line));
    return all;
}

// A dump every 15 frames (0.25 s) for this long, after the given opening lines.
std::string dumpingScript(const std::string& opening, int seconds)
{
    std::string s = opening;
    for (int i = 0; i < seconds * 4; ++i) s += "frames 15\ndump\n";
    return s;
}

test_support::Outcome play(const test_support::TempDir& tmp, const std::string& script, const std::string& args)
{
    test_support::writeBytes(tmp / "run.zs", script);
    return zolt("--headless --autopilot --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "run.zs") +
                    " " + args,
                tmp);
}

int field(const nlohmann::json& fields, const char* name) { return std::stoi(fields[name].get<std::string>()); }

nlohmann::json positions(const nlohmann::json& dump)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : dump["battle"]["vehicles"]) out.push_back(v["pos"]);
    return out;
}

} // namespace

TEST(BattleRuns, AnAutopilotTeamBattleEndsInItsOutcomeAndTheRewardScene)
{
    test_support::TempDir tmp;
    const auto r = play(tmp,
                        dumpingScript("wait 0.5\nexpect text destroy the enemy\nexpect text 8\n", 300),
                        "--seed 21 --scene TDM_mars --target 3");
    ASSERT_EQ(r.code, 0) << r.err;
    const soak::Verdict v = soak::check(r.out, r.err, 0.25);
    EXPECT_TRUE(v.ok()) << v.summary();
    EXPECT_EQ(v.teamSize[0], 4);
    EXPECT_EQ(v.teamSize[1], 4);
    ASSERT_NE(v.ended, 0) << v.summary();
    EXPECT_TRUE(v.postRun) << v.summary();
    EXPECT_GT(v.deaths[0] + v.deaths[1], 2);

    // The player is red: a red win reads VICTORY and books a win with red and one up on the
    // difficulty counter (from its first-run -5); a loss reads DEFEAT, and the sixth loss in a row
    // drops the level from 1 to 0 and clears the counter.
    const bool won = v.ended == field(v.firstFields, "playerTeam");
    EXPECT_EQ(v.victory, won) << v.summary();
    EXPECT_EQ(v.defeat, !won) << v.summary();
    EXPECT_EQ(field(v.lastFields, "winsWithRed"), field(v.firstFields, "winsWithRed") + (won ? 1 : 0));
    EXPECT_EQ(field(v.lastFields, "winsWithBlu"), field(v.firstFields, "winsWithBlu"));
    EXPECT_EQ(field(v.firstFields, "game_dif_counter"), -5);
    EXPECT_EQ(field(v.lastFields, "game_dif_counter"), won ? -4 : 0);
    EXPECT_EQ(field(v.lastFields, "game_diff"), won ? 1 : 0);
}

TEST(BattleRuns, EscapeAndTheGamepadsStartPauseTimeAndBotsAndContinueGivesTheButtonsBack)
{
    test_support::TempDir tmp;
    const std::string pauseAndLook = "dump\n"          // as it was just before
                                     "%PRESS%"
                                     "frames 2\nexpect text paused\ndump\n"
                                     "wait 2\nexpect text paused\ndump\n"
                                     "press continue\nframes 1\nexpect no-text paused\nexpect text ] [\ndump\n"
                                     "wait 1\ndump\n";
    std::string script = "wait 10\n";
    for (const char* press : {"key down escape\nframes 1\nkey up escape\n", "joy down 10\nframes 1\njoy up 10\n"}) {
        std::string part = pauseAndLook;
        part.replace(part.find("%PRESS%"), 7, press);
        script += part + "wait 1\n";
    }
    const auto r = play(tmp, script, "--seed 8 --scene TDM_mars");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = dumps(r.out);
    ASSERT_EQ(d.size(), 10u);
    for (int at : {0, 5}) {
        const char* how = at == 0 ? "Escape" : "gamepad start";
        const auto &before = d[at], &paused = d[at + 1], &later = d[at + 2], &back = d[at + 3], &after = d[at + 4];
        ASSERT_FALSE(before["battle"]["vehicles"].empty()) << how;
        EXPECT_EQ(paused["battle"]["timeScale"], 0.0) << how;
        EXPECT_EQ(paused["fields"]["InputShowPause"], "false") << how;
        // Nothing moves while the menu is up: not the player, not the bots, not the countdown.
        EXPECT_EQ(positions(later), positions(paused)) << how;
        EXPECT_EQ(later["battle"]["countDown"], paused["battle"]["countDown"]) << how;
        EXPECT_EQ(later["battle"]["score"], paused["battle"]["score"]) << how;
        // "continue" puts back what was shown before the pause, and time runs again.
        EXPECT_EQ(back["battle"]["timeScale"], 1.0) << how;
        for (const char* shown : {"InputShowPause", "InputShowFire", "InputShowSpecial", "InputCanMove"})
            EXPECT_EQ(back["fields"][shown], before["fields"][shown]) << how << " " << shown;
        EXPECT_NE(positions(after), positions(back)) << how << ": the battle goes on";
    }
}

TEST(BattleRuns, TheSameSeedAndScriptGiveTheSameDumpsAndAnotherSeedOthers)
{
    test_support::TempDir tmp;
    std::string script = "wait 8.5\n";
    for (int i = 0; i < 20; ++i) script += "wait 1\ndump\n";
    const auto first = play(tmp, script, "--seed 4 --scene TDM_ceres");
    const auto again = play(tmp, script, "--seed 4 --scene TDM_ceres");
    const auto other = play(tmp, script, "--seed 5 --scene TDM_ceres");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(dumps(first.out).size(), 20u);
    EXPECT_EQ(first.out, again.out);
    // The seed itself is in every dump; past it the battles part ways too.
    auto withoutSeed = [](const std::string& out) {
        auto all = dumps(out);
        for (auto& d : all) d.erase("seed");
        return nlohmann::json(all).dump();
    };
    EXPECT_NE(withoutSeed(first.out), withoutSeed(other.out));
}

TEST(BattleRuns, ControlAndReactorBattlesKeepTheirTeamsWholeAndInsideTheArena)
{
    const struct {
        const char* args;
        int perTeam;
    } battles[] = {
        {"--seed 31 --scene DOM_ceres --target 300 --seconds 50", 3},
        {"--seed 32 --scene PUSH_mars --seconds 50", 4},
    };
    for (const auto& b : battles) {
        test_support::TempDir tmp;
        const auto r = play(tmp, dumpingScript("", 50), b.args);
        ASSERT_EQ(r.code, 0) << b.args << "\n" << r.err;
        const soak::Verdict v = soak::check(r.out, r.err, 0.25);
        EXPECT_TRUE(v.ok()) << b.args << ": " << v.summary();
        EXPECT_EQ(v.teamSize[0], b.perTeam) << b.args;
        EXPECT_EQ(v.teamSize[1], b.perTeam) << b.args;
        EXPECT_GT(v.battleSeconds, 35) << b.args << ": " << v.summary();
    }
}
