// The battle set-up, the mods and the skins through the real program, as a player drives them:
// a custom battle on the chosen map with the chosen target, quick battles from the button and the
// gamepad, mods bought and a skin applied that the next launch still has, and the options saved
// both by "OK" and by Escape.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "tests/support/run_zolt.hpp"

using test_support::script;

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

// A played game driving the starting tank, with these values stored over the defaults.
std::string playedGame(const test_support::TempDir& tmp, std::initializer_list<const char*> sets = {})
{
    // The first short run lets the program create the file itself, so the values set afterwards
    // lie on top of its own defaults.
    const std::string prefs = quoted(tmp / "p.db");
    EXPECT_EQ(zolt("--headless --prefs " + prefs + " --seconds 0.1", tmp).code, 0);
    std::vector<const char*> all{"firstRun int 1", "playerVehicle string t1"};
    // The test's own values come last, so they are set after the two common ones. Each entry is
    // key, type and value, passed on unquoted as separate words, and each takes its own run of the
    // program.
    all.insert(all.end(), sets);
    for (const char* set : all) EXPECT_EQ(zolt("prefs set --prefs " + prefs + " " + set, tmp).code, 0) << set;
    return prefs;
}

// The extra options are appended as they are, so they must begin with a space.
Outcome menuRun(const std::string& prefs, const char* name, const test_support::TempDir& tmp, const std::string& more = "")
{
    return zolt("--headless --prefs " + prefs + " --scene menu --script " + script(name) + more, tmp);
}

// Gives the dump as text, one line for each value: key, type and value with tabs between them. A
// failed dump is reported but does not stop the test.
std::string stored(const std::string& prefs, const test_support::TempDir& tmp)
{
    const Outcome dump = zolt("prefs dump --prefs " + prefs, tmp);
    EXPECT_EQ(dump.code, 0) << dump.err;
    return dump.out;
}

// The scene and the battle's target that a script's dump line shows.
std::pair<std::string, int> sceneAndTarget(const std::string& out)
{
    // Takes the first match of each. The target is a number inside quotes, so it is matched as
    // text and then converted. If either is missing the scene comes back empty, which is in no
    // table, and the caller's check fails.
    std::smatch scene, target;
    if (!std::regex_search(out, scene, std::regex("\"scene\":\"([A-Za-z_?]+)\"")) ||
        !std::regex_search(out, target, std::regex("\"gameScoreTarget\":\"(-?[0-9]+)\"")))
        return {"", 0};
    return {scene[1], std::stoi(target[1])};
}

} // namespace

TEST(SetupProgram, ACustomBattleStartsTheChosenMapWithTheChosenTarget)
{
    test_support::TempDir tmp;
    // Two level 2 vehicles are owned, which opens the second variant of each mode. The exit code
    // is the only result looked at here.
    const std::string prefs = playedGame(tmp, {"player_tier2Owned0 int 2"});
    const Outcome run = menuRun(prefs, "custom_battle.zs", tmp);
    EXPECT_EQ(run.code, 0) << run.err;
}

TEST(SetupProgram, QuickBattlesFromTheButtonAndTheGamepadTakeTheModesFirstTarget)
{
    const std::map<std::string, int> first = {{"TDM_mars", 15}, {"DOM_mars", 200}, {"PUSH_mars", 1},
                                              {"TDM_ceres", 15}, {"DOM_ceres", 200}, {"PUSH_ceres", 1}};
    std::set<std::string> seen;
    for (int seed = 1; seed <= 8; ++seed)
        for (const char* name : {"quick_battle.zs", "gamepad_battle.zs"}) {
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
            test_support::TempDir tmp;
            // Every run has its own folder and a newly made game, so only the seed and the script
            // differ among the 16 runs.
            const Outcome run = menuRun(playedGame(tmp), name, tmp, " --seed " + std::to_string(seed));
            ASSERT_EQ(run.code, 0) << run.err;
            const auto [scene, target] = sceneAndTarget(run.out);
            ASSERT_TRUE(first.contains(scene)) << run.out.substr(0, 200);
            EXPECT_EQ(target, first.at(scene));
            seen.insert(scene);
        }
    // Guards against a choice that is always the same. Three of the six are enough, as a random
    // pick need not reach them all in 16 runs.
    EXPECT_GE(seen.size(), 3u) << "the quick battle should pick among the six battles";
}

TEST(SetupProgram, TheGamepadShortcutWaitsForTheFirstVehicle)
{
    test_support::TempDir tmp;
    // Neither playedGame() nor a start scene is used here: the folder is new, so the program meets
    // its very first run.
    const Outcome run = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + script("gamepad_first_run.zs"), tmp);
    EXPECT_EQ(run.code, 0) << run.err;
}

TEST(SetupProgram, BoughtModsAndAnAppliedSkinAreStoredForTheNextLaunch)
{
    {
        test_support::TempDir tmp;
        // 1500 triangles are exactly three mods at 500 each, and with no hexes the triangles must
        // have paid. That leaves a stock of 3 and a count of 0.
        const std::string prefs = playedGame(tmp, {"tris_current int 1500", "hexes_current int 0"});
        const Outcome run = menuRun(prefs, "mods_buy.zs", tmp);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string s = stored(prefs, tmp);
        // The newline at the end pins the whole value; without it "int\t1" would also match 15.
        for (const char* line : {"playerSpecialInventory_0\tint\t3\n", "playerSpecialEquipped\tint\t1\n", "tris_current\tint\t0\n"})
            EXPECT_NE(s.find(line), std::string::npos) << line << s;
    }
    {
        test_support::TempDir tmp;
        // Twelve red wins are over the 10 that skin 1 needs, and applying it costs one hex, so 2
        // become 1.
        const std::string prefs = playedGame(tmp, {"winsWithRed int 12", "hexes_current int 2"});
        const Outcome run = menuRun(prefs, "skin_apply.zs", tmp);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string s = stored(prefs, tmp);
        for (const char* line : {"playerSkin\tint\t1\n", "hexes_current\tint\t1\n"})
            EXPECT_NE(s.find(line), std::string::npos) << line << s;
    }
}

TEST(SetupProgram, TheOptionsAreSavedByOkAndByEscape)
{
    struct Case {
        const char* script;
        const char* line;
    };
    // Each way out is checked with a different option: 0.35 is one size step above 0.3, and 0.8 is
    // one opacity step below full.
    for (const Case& c : {Case{"options_ok.zs", "controllerSize\tfloat\t0.35\n"},
                          Case{"options_escape.zs", "controllerAlpha\tfloat\t0.8\n"}}) {
        SCOPED_TRACE(c.script);
        test_support::TempDir tmp;
        const std::string prefs = playedGame(tmp);
        const Outcome run = menuRun(prefs, c.script, tmp);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string s = stored(prefs, tmp);
        EXPECT_NE(s.find(c.line), std::string::npos) << s;
    }
}
