// The real program, headless: a battle the autopilot plays to its reward screen, a battle left with
// nothing earned, the reward box opened with taps, and the garage's free reward through the box and
// back; what each pays is in the dumps and in the store after the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::dumps;
using test_support::script;

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

const char* const kNoHang = "SDL_VIDEODRIVER=offscreen timeout 280";

int field(const nlohmann::json& dump, const char* name) { return std::stoi(dump["fields"][name].get<std::string>()); }

// The text drawn right after a caption in one dump (a row's value after its name).
std::string after(const nlohmann::json& dump, const std::string& caption)
{
    const auto& t = dump["texts"];
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == caption) return t[i + 1];
    return "";
}

// A stored value as `zolt prefs dump` lists it ("key\ttype\tvalue").
std::string stored(const std::string& dump, const std::string& key)
{
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(key + "\t")) return line.substr(line.rfind('\t') + 1);
    return "";
}

// A played game stored the way a first launch and the tutorial leave it.
void playedGame(const test_support::TempDir& tmp, const std::filesystem::path& prefs)
{
    ASSERT_EQ(zolt("--headless --seconds 0.1 --scene menu --prefs " + quoted(prefs), tmp, kNoHang).code, 0);
    for (const char* kv : {"firstRun int 1", "playerVehicle string tn2"})
        ASSERT_EQ(zolt("prefs set --prefs " + quoted(prefs) + " " + kv, tmp).code, 0) << kv;
}

} // namespace

TEST(RewardsProgram, AnAutopilotBattleEndsOnTheRewardScreenWhichPaysSavesAndMovesOn)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    playedGame(tmp, prefs);
    const Outcome r = zolt("--headless --autopilot --scene TDM_mars --target 3 --seed 5 --prefs " + quoted(prefs) +
                               " --screenshot-dir " + quoted(tmp / "shots") + " --script " +
                               script("reward_after_battle.zs"),
                           tmp, kNoHang);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = dumps(r.out);
    ASSERT_EQ(d.size(), 4u) << r.out;
    EXPECT_EQ(d[0]["scene"], "postRun");
    // The battle's earnings P, as the battle left them, before the screen's first frame takes them.
    const int earned = field(d[0], "playerReward");
    const int base = int(float(earned) * 0.8f);
    EXPECT_GT(earned, 0);
    EXPECT_EQ(field(d[1], "playerReward"), 0) << "the screen has taken the earnings";

    // The counted rows: the elite row is P, the base row P × 0.8, the boost row P × 10.
    EXPECT_EQ(after(d[1], "   elite"), std::to_string(earned));
    EXPECT_EQ(after(d[1], "   base"), std::to_string(base));
    EXPECT_EQ(after(d[1], "   boost"), std::to_string(earned * 10));
    EXPECT_EQ(after(d[1], "   total"), std::to_string(base + earned));
    EXPECT_EQ(field(d[1], "tris_current"), field(d[0], "tris_current")) << "nothing paid before the tap";

    // Two presses of "...to continue": paid once, and stored.
    const int paid = field(d[0], "tris_current") + base + earned;
    EXPECT_EQ(field(d[2], "tris_current"), paid);
    EXPECT_EQ(field(d[3], "tris_current"), paid);
    EXPECT_EQ(d[3]["scene"], base > 9 ? "RRG" : "menu");
    EXPECT_EQ(stored(zolt("prefs dump --prefs " + quoted(prefs), tmp).out, "tris_current"), std::to_string(paid));
}

TEST(RewardsProgram, ABattleLeftWithNothingEarnedPaysNothingAndGoesBackToTheMenu)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    playedGame(tmp, prefs);
    const Outcome r = zolt("--headless --scene TDM_mars --prefs " + quoted(prefs) + " --script " +
                               script("reward_after_exit.zs"),
                           tmp, kNoHang);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(stored(zolt("prefs dump --prefs " + quoted(prefs), tmp).out, "tris_current"), "4000");
}

TEST(RewardsProgram, TheBoxOpenedWithTapsPaysItsPrizeWhichIsStillThereAfterARestart)
{
    // Seeds whose box holds each kind of prize for a new player.
    struct Case {
        uint64_t seed;
        const char* shown;
        int tris, hexes;
        const char* ownedKey; // stored as owned afterwards
    } cases[] = {
        {448, "awesome! premium vehicle! \"LUFTMUSKEL\"", 4000, 2, "player_tier2Owned5"},
        {11, "cool, 2", 4000, 4, ""},
        {2, "2480", 6480, 2, ""},
        {6, "841", 4841, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        test_support::TempDir tmp;
        const auto prefs = tmp / "progress.db";
        playedGame(tmp, prefs);
        const Outcome r = zolt("--headless --scene RRG --seed " + std::to_string(c.seed) + " --prefs " + quoted(prefs) +
                                   " --screenshot-dir " + quoted(tmp / "shots") + " --script " +
                                   script("reward_box_taps.zs"),
                               tmp, kNoHang);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto d = dumps(r.out);
        ASSERT_EQ(d.size(), 3u) << r.out;
        EXPECT_EQ(d[1]["texts"][0], c.shown);
        EXPECT_EQ(field(d[1], "tris_current"), 4000) << "nothing paid before the last tap";
        EXPECT_EQ(d[2]["scene"], "menu");
        EXPECT_EQ(field(d[2], "tris_current"), c.tris);
        EXPECT_EQ(field(d[2], "hexes_current"), c.hexes);

        const std::string store = zolt("prefs dump --prefs " + quoted(prefs), tmp).out;
        EXPECT_EQ(stored(store, "tris_current"), std::to_string(c.tris));
        EXPECT_EQ(stored(store, "hexes_current"), std::to_string(c.hexes));
        if (*c.ownedKey) {
            EXPECT_EQ(stored(store, c.ownedKey), "2");
        }
        // The next launch reads it back.
        test_support::writeBytes(tmp / "check.zs", "expect field tris_current " + std::to_string(c.tris) +
                                                       "\nexpect field hexes_current " + std::to_string(c.hexes) + "\n");
        EXPECT_EQ(zolt("--headless --scene menu --prefs " + quoted(prefs) + " --script " + quoted(tmp / "check.zs"),
                       tmp, kNoHang)
                      .code,
                  0);
    }
}

TEST(RewardsProgram, TheGaragesFreeRewardGoesThroughTheBoxAndBack)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    playedGame(tmp, prefs);
    const Outcome r = zolt("--headless --scene menu --seed 2 --clock 2026-12-24T10:00:00Z --prefs " + quoted(prefs) + " --script " +
                               script("free_reward_box.zs"),
                           tmp, kNoHang);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = dumps(r.out);
    ASSERT_EQ(d.size(), 2u) << r.out;
    EXPECT_EQ(d[0]["scene"], "RRG");
    EXPECT_EQ(d[1]["scene"], "menu");
    const int prize = std::stoi(d[0]["texts"][0].get<std::string>());
    EXPECT_EQ(field(d[1], "tris_current"), 4000 + prize);
    const std::string store = zolt("prefs dump --prefs " + quoted(prefs), tmp).out;
    EXPECT_EQ(stored(store, "tris_current"), std::to_string(4000 + prize));
    EXPECT_FALSE(stored(store, "nextFreeReward").empty());
}
