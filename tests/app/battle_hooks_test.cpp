// What scripts see of a battle and what they can do in it, through the real program: the
// "battle" object of the dump, the target from the command line, and pressing a control by its
// caption.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_zolt.hpp"

using test_support::dumps;

using test_support::quoted;
using test_support::zolt;

namespace {

// Runs the real program headless on a script and hands back its exit code and both output streams.
// Calls that share one TempDir also share the prefs file p.db, so a later run in a test opens the
// store an earlier one used. The script's name and the seed 5 are relied on below: error texts are
// matched against "run.zs:2", and the dump's seed against 5.
test_support::Outcome runScript(const test_support::TempDir& tmp, const std::string& lines, const std::string& args)
{
    test_support::writeBytes(tmp / "run.zs", lines);
    return zolt("--headless --seed 5 --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "run.zs") + " " +
                    args,
                tmp);
}

} // namespace

TEST(BattleHooks, TheDumpShowsTheCountdownThenEightVehiclesOnTheSpawnPoints)
{
    test_support::TempDir tmp;
    // The waits add up: the first dump comes at 0.5 s, with the countdown still at 8 and no
    // vehicles, the second at 9 s, after the spawn.
    const auto ok = runScript(tmp, "wait 0.5\ndump\nwait 8.5\ndump\n", "--scene TDM_mars");
    ASSERT_EQ(ok.code, 0) << ok.err;
    const auto d = dumps(ok.out);
    ASSERT_EQ(d.size(), 2u) << ok.out;

    const auto& countdown = d[0]["battle"];
    EXPECT_EQ(countdown["mode"], "TDM");
    EXPECT_EQ(countdown["target"], 15) << "the mode's first target, not the leftover default";
    EXPECT_EQ(countdown["score"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(countdown["deaths"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(countdown["gameHasEnded"], 0);
    EXPECT_EQ(countdown["countDown"], 8);
    EXPECT_EQ(countdown["timeScale"], 1.0);
    EXPECT_TRUE(countdown["vehicles"].empty());

    const auto& fight = d[1]["battle"];
    ASSERT_EQ(fight["vehicles"].size(), 8u) << fight.dump();
    // Indexed by the team number itself, 1 or 2, so slot 0 stays unused; the ASSERT in the loop
    // keeps any other number from indexing outside the array.
    int perTeam[3] = {0, 0, 0}, players = 0;
    for (const auto& v : fight["vehicles"]) {
        const int team = v["team"];
        ASSERT_TRUE(team == 1 || team == 2) << v.dump();
        ++perTeam[team];
        // A bool adds as 0 or 1, so the sum counts the vehicles flagged as the player's.
        players += v["player"].get<bool>();
        EXPECT_GT(v["maxHP"].get<int>(), 0) << v.dump();
        EXPECT_EQ(v["health"], v["maxHP"]) << v.dump();
        EXPECT_FALSE(v["code"].get<std::string>().empty());
        ASSERT_EQ(v["pos"].size(), 3u);
        // On the team's own base, inside the arena, on the ground.
        const float x = v["pos"][0], y = v["pos"][1], z = v["pos"][2];
        EXPECT_LT(std::fabs(x), 50.f) << v.dump();
        EXPECT_LT(std::fabs(y), 5.f) << v.dump();
        // Team 1's base lies at positive z and team 2's at negative z. Flipping the sign for team
        // 2 lets one bound serve both: z = -30 becomes 30, which passes.
        EXPECT_GT(team == 1 ? z : -z, 25.f) << v.dump();
    }
    EXPECT_EQ(perTeam[1], 4);
    EXPECT_EQ(perTeam[2], 4);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(d[0]["seed"], 5);

    // Outside a battle the dump has no battle.
    const auto menu = runScript(tmp, "wait 0.2\ndump\n", "--scene menu");
    ASSERT_EQ(menu.code, 0) << menu.err;
    ASSERT_EQ(dumps(menu.out).size(), 1u);
    EXPECT_FALSE(dumps(menu.out)[0].contains("battle"));
}

TEST(BattleHooks, TheTargetComesFromTheCommandLineOrTheModesFirstVariant)
{
    test_support::TempDir tmp;
    // Rows with code 0 are checked through the dump, rows with code 2 through stderr. The text in
    // says is matched as a substring, so a row may give only the start of the message.
    struct Case {
        const char* args;
        int code;
        int target;         // in the dump, when the run goes through
        const char* says;   // on stderr, when it is refused
    } cases[] = {
        {"--scene TDM_mars", 0, 15, ""},
        {"--scene DOM_ceres", 0, 200, ""},
        {"--scene PUSH_mars", 0, 1, ""},
        {"--scene TDM_ceres --target 3", 0, 3, ""},
        {"--scene DOM_mars --target 400", 0, 400, ""},
        {"--scene TDM_mars --target 0", 2, 0, "--target needs a whole number above 0, not \"0\""},
        {"--scene TDM_mars --target -4", 2, 0, "--target needs a whole number above 0"},
        {"--scene TDM_mars --target 2.5", 2, 0, "--target needs a whole number above 0"},
        {"--scene TDM_mars --target lots", 2, 0, "--target needs a whole number above 0, not \"lots\""},
        {"--scene TDM_mars --target 99999999999", 2, 0, "--target needs a whole number above 0"},
        {"--scene TDM_mars --target", 2, 0, "--target needs a value"},
        {"--target 5", 2, 0, "name a battle scene with --scene"},
        {"--scene menu --target 5", 2, 0, "name a battle scene with --scene"},
    };
    for (const auto& c : cases) {
        const auto r = runScript(tmp, "frames 2\ndump\n", c.args);
        ASSERT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
            // A refused run is judged by its message alone; the dump checks below are for accepted
            // rows.
            continue;
        }
        const auto d = dumps(r.out);
        ASSERT_EQ(d.size(), 1u) << c.args;
        EXPECT_EQ(d[0]["battle"]["target"], c.target) << c.args;
        // The target shows up twice in a dump, as a number under "battle" and as text under
        // "fields", hence the to_string: 15 against "15".
        EXPECT_EQ(d[0]["fields"]["gameScoreTarget"], std::to_string(c.target)) << c.args;
    }
}

TEST(BattleHooks, PressFindsAControlByItsCaptionOrNamesTheMissingOne)
{
    test_support::TempDir tmp;
    // The pause menu's "continue", reached without knowing where it is drawn.
    const auto r = runScript(tmp,
                             "wait 0.5\nkey down escape\nframes 1\nkey up escape\nframes 2\nexpect text paused\n"
                             "press continue\nframes 1\nexpect no-text paused\nexpect text ] [\n",
                             "--scene TDM_mars");
    // The expect lines inside the script do the checking, so the exit code carries their result.
    EXPECT_EQ(r.code, 0) << r.err;

    // The failing press is the script's second line, which is the number the message must name.
    // Its caption is everything after the word press, spaces included.
    const auto missing = runScript(tmp, "wait 0.5\npress start the war\nexpect scene postRun\n", "--scene TDM_mars");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("run.zs:2: failed: press start the war"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("no control drawn with the text \"start the war\""), std::string::npos) << missing.err;

    // A press without a caption is a usage error and exits with 2, like the refused command lines
    // above, while a caption that isn't on screen fails during the run and exits with 1.
    const auto bare = runScript(tmp, "press\n", "--scene TDM_mars");
    EXPECT_EQ(bare.code, 2);
    EXPECT_NE(bare.err.find("usage: press TEXT"), std::string::npos) << bare.err;
}
