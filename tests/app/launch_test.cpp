// The program launched from the command line: a named scene, seeds, the clock, and the bad
// inputs that once crashed it, hung it or lost the progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::dumps;
using test_support::script;

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

// A run that went wrong must still end: a hung one fails here instead of holding up the suite.
const char* const kNoHang = "timeout 120";

} // namespace

// The progress is written with prefs set, before the game has run at all. Three scenes then open
// on the same file, and it is dumped again after each one, so a scene that changes a stored value
// fails under its own name.
TEST(Launch, ANamedSceneSeesTheStoredProgressAndLeavesItStored)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    for (const char* kv : {"firstRun int 1", "tris_current int 1234", "hexes_current int 7", "playerTeam int 2",
                           "playerVehicle string tn3", "player_tier5Owned5 int 0"}) {
        Outcome set = zolt("prefs set --prefs " + quoted(prefs) + " " + kv, tmp);
        ASSERT_EQ(set.code, 0) << kv << ": " << set.err;
    }
    const std::string storedBefore = zolt("prefs dump --prefs " + quoted(prefs), tmp).out;
    for (const char* scene : {"menu", "TDM_mars", "RRG"}) {
        SCOPED_TRACE(scene);
        // The last argument stands in front of the command, so it can be a wrapper such as timeout
        // or, as in the clock test, a variable setting.
        Outcome r = zolt("--headless --prefs " + quoted(prefs) + " --scene " + scene + " --script " +
                             script("stored_progress.zs"),
                         tmp, kNoHang);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto d = dumps(r.out);
        // Asserted, not expected, because d[0] below needs at least one dump.
        ASSERT_EQ(d.size(), 1u) << r.out;
        EXPECT_EQ(d[0]["scene"], scene);
        EXPECT_EQ(zolt("prefs dump --prefs " + quoted(prefs), tmp).out, storedBefore);
    }
}

// This launch names a battle and so does not begin at the start-up scene. The end-to-end test
// holds an ordinary first launch to the same file, so both ways in must store identical defaults.
TEST(Launch, AFirstRunStraightIntoABattleStoresTheDefaultsAsTheSplashDoes)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    Outcome r = zolt("--headless --seconds 0.5 --scene TDM_mars --prefs " + quoted(prefs), tmp, kNoHang);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string expected = test_support::readBytes(std::string(ZOLT_SOURCE_DIR) + "/tests/e2e/first_launch_prefs.txt");
    EXPECT_EQ(zolt("prefs dump --prefs " + quoted(prefs), tmp).out, expected);
}

// Runs the very script that the end-to-end test uses without --scene, so naming start must meet
// the same expectations.
TEST(Launch, TheStartUpSceneByNameIsAnOrdinaryLaunch)
{
    test_support::TempDir tmp;
    Outcome r = zolt("--headless --scene start --prefs " + quoted(tmp / "p.db") + " --script " +
                         script("first_launch.zs"),
                     tmp, kNoHang);
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(Launch, OneSeedReplaysTheRunCoverLinesIncluded)
{
    test_support::TempDir tmp;
    // Removes the prefs file before each run so that both begin as first launches; otherwise the
    // second would start from the first one's progress. The error_code form of remove does not
    // throw. The seed argument brings its own leading blank, as it is pasted straight after the
    // path.
    auto run = [&](const std::string& seed) {
        std::error_code ec;
        std::filesystem::remove(tmp / "p.db", ec);
        return zolt("--headless --prefs " + quoted(tmp / "p.db") + seed + " --script " + script("cover_lines.zs"), tmp,
                    kNoHang);
    };
    // This is 2 to the 64th minus 1, the largest seed. It would not survive a trip through a
    // signed integer or a double.
    const Outcome a = run(" --seed 18446744073709551615"), b = run(" --seed 18446744073709551615");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    const auto d = dumps(a.out);
    ASSERT_EQ(d.size(), 2u) << a.out;
    // Searched in the raw text, not in the parsed JSON, so that the printed digits themselves are
    // checked, along with the seed being a bare number.
    EXPECT_NE(a.out.find("\",\"seed\":18446744073709551615,\"fields\":"), std::string::npos) << a.out;
    bool twoLinesAndReady = false; // what the cover shows: two lines of the pool, then "ready!"
    // A text such as "a\nb\nready!" passes: it ends with the last line and holds two line breaks.
    // With one line missing there would be only one break.
    for (const auto& t : d[0]["texts"]) {
        const std::string text = t.get<std::string>();
        twoLinesAndReady |= text.ends_with("\nready!") && std::count(text.begin(), text.end(), '\n') == 2;
    }
    EXPECT_TRUE(twoLinesAndReady) << a.out;

    // Without --seed each launch takes its own, and says which.
    test_support::writeBytes(tmp / "dump.zs", "dump\n");
    std::vector<uint64_t> seeds;
    for (int i = 0; i < 2; ++i) {
        Outcome r = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "dump.zs"), tmp,
                         kNoHang);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto one = dumps(r.out);
        ASSERT_EQ(one.size(), 1u) << r.out;
        // Checked before the get below, so a negative or fractional seed fails with the output
        // shown and is not quietly converted.
        ASSERT_TRUE(one[0]["seed"].is_number_unsigned()) << r.out;
        seeds.push_back(one[0]["seed"].get<uint64_t>());
    }
    EXPECT_NE(seeds[0], seeds[1]);
}

TEST(Launch, TheClockStartsWhereToldAndMovesWithTheScriptAndTheGame)
{
    test_support::TempDir tmp;
    // The seed is fixed because whole outputs are compared further down, and a fresh seed would
    // show up in each dump.
    const std::string args = "--headless --seed 5 --prefs " + quoted(tmp / "p.db") + " --script " + script("clock.zs");
    const Outcome a = zolt(args + " --clock 2026-12-24T18:30:00+01:00", tmp, "TZ=UTC0");
    ASSERT_EQ(a.code, 0) << a.err;
    const auto d = dumps(a.out);
    ASSERT_EQ(d.size(), 3u) << a.out;
    // 18:30 at an offset of +01:00 is 17:30 UTC. TZ=UTC0 makes the local zone UTC, so the result
    // does not hang on the machine's own setting.
    EXPECT_EQ(d[0]["clock"], "2026-12-24T17:30:00+00:00");
    EXPECT_EQ(d[1]["clock"], "2026-12-24T19:00:00+00:00"); // an hour and a half later, at once
    EXPECT_EQ(d[2]["clock"], "2026-12-24T19:00:01+00:00"); // and a second of game
    // A second run with the same seed and clock, this time on the prefs file the first one used,
    // must print exactly the same.
    EXPECT_EQ(zolt(args + " --clock 2026-12-24T18:30:00+01:00", tmp, "TZ=UTC0").out, a.out);

    // Left to the system's time, the clock stays out of the dumps so they still replay.
    const Outcome free = zolt(args, tmp, kNoHang);
    ASSERT_EQ(free.code, 0) << free.err;
    for (const auto& one : dumps(free.out)) EXPECT_FALSE(one.contains("clock")) << free.out;
}

TEST(Launch, ScriptLinesMaySeparateWordsByAnyBlankAndCarryStrayCarriageReturns)
{
    test_support::TempDir tmp;
    // A file converted to CRLF twice, with tabs between words and lines of form feeds and vertical tabs.
    test_support::writeBytes(tmp / "blanks.zs",
                             "expect\tscene\tstart\r\r\n\r\r\n\r\n\f\n\v\n \t\f\v\r\n"
                             "wait-for\ttext\tready!\t2\r\r\n"
                             "wait-for \t scene \t menu\t3\r\r\n"
                             "expect\tfield\ttris_current\t4000\r\r\n"
                             "key\tdown\tright shift\r\r\n"
                             "clock\tadvance\t60\r\r\n");
    Outcome r = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "blanks.zs"), tmp,
                     kNoHang);
    // Code 0 needs each line to be understood and each expectation to hold. The key name "right
    // shift" has a blank of its own, so splitting at blanks must not lose its second word.
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(Launch, BadInputIsRefusedWithAClearMessageAndExitCodeTwo)
{
    test_support::TempDir tmp;
    const std::string prefs = " --prefs " + quoted(tmp / "p.db");
    // A folder with a script's name: the path exists, so a plain "cannot read" would mislead, and
    // the message has to say what it is.
    std::filesystem::create_directories(tmp / "folder.zs");
    struct Case {
        std::string args;     // after --headless
        std::string scriptText; // written to bad.zs and run when not empty
        // A fragment that must appear on stderr, not the whole message. For scripts it includes
        // the line number, so the row with "frames 1" first expects bad.zs:2.
        std::string says;
    } cases[] = {
        {"--seconds nan", "", "--seconds needs a finite number"},
        {"--seconds -nan", "", "--seconds needs a finite number"},
        {"--seconds inf", "", "--seconds needs a finite number"},
        {"--seed -1", "", "--seed needs a whole number"},
        {"--seed 18446744073709551616", "", "--seed needs a whole number"},
        {"--seed 7x", "", "--seed needs a whole number"},
        {"--clock garbage", "", "--clock needs a date and time"},
        {"--clock 2026-02-30T10:00:00+00:00", "", "--clock needs a date and time"},
        {"--prefs ''", "", "--prefs needs a value, not an empty text"},
        {"--scene ''", "", "--scene needs a value, not an empty text"},
        {"--script " + quoted(tmp / "folder.zs"), "", "folder.zs is a folder, not a file"},
        {"", "wait nan\n", "bad.zs:1: usage: wait SECONDS"},
        {"", "wait inf\n", "bad.zs:1: usage: wait SECONDS"},
        {"", "wait -nan\n", "bad.zs:1: usage: wait SECONDS"},
        {"", "frames 1\nwait-for scene menu nan\n", "bad.zs:2: usage: wait-for"},
        {"", "wait-for\ttext\tready!\tinf\n", "bad.zs:1: usage: wait-for"},
        {"", "click nan 10\n", "bad.zs:1: usage: click X Y"},
        {"", "touch down 1 10 inf\n", "bad.zs:1: usage: touch"},
        {"", "axis Horizontal nan\n", "bad.zs:1: usage: axis NAME VALUE"},
        {"", "clock advance nan\n", "bad.zs:1: usage: clock advance SECONDS"},
        {"", "clock advance inf\n", "bad.zs:1: usage: clock advance SECONDS"},
        {"", "clock advance -1\n", "bad.zs:1: usage: clock advance SECONDS"},
        {"", "clock advance 1e12\n", "bad.zs:1: usage: clock advance SECONDS"},
        {"", "clock back 5\n", "bad.zs:1: usage: clock advance SECONDS"},
    };
    for (const auto& c : cases) {
        std::string args = "--headless " + c.args;
        // An empty scriptText means the fault is in the arguments, so no --script is added.
        if (!c.scriptText.empty()) {
            test_support::writeBytes(tmp / "bad.zs", c.scriptText);
            args += " --script " + quoted(tmp / "bad.zs");
        }
        // The row that tests --prefs brings its own; adding the usual one would give the option
        // twice and could hide the empty value.
        if (c.args.find("--prefs") == std::string::npos) args += prefs;
        Outcome r = zolt(args, tmp, kNoHang);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << args << "\n" << r.err;
    }
    // One look after the loop is enough, since the rows that get the usual prefs all name this
    // same file and nothing here removes it.
    EXPECT_FALSE(std::filesystem::exists(tmp / "p.db")) << "a refused launch touches no progress";
}

TEST(Launch, WithNoDisplayTheWindowedGameSaysHowToRunHeadless)
{
    test_support::TempDir tmp;
    // The display variables are taken away so that the window has nowhere to open. Should one open
    // all the same, --seconds 1 closes it soon.
    Outcome r = zolt("--seconds 1 --prefs " + quoted(tmp / "p.db"), tmp,
                     "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(kNoHang));
    if (r.code == 0) GTEST_SKIP() << "a display (a console's DRM, say) opened a window here";
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("no display to open a window on"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("zolt --headless"), std::string::npos) << r.err;
}

TEST(Launch, ADumpOfStoredTextThatIsNotUtf8ShowsReplacementsInsteadOfAborting)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    ASSERT_EQ(zolt("prefs set --prefs " + quoted(prefs) + " firstRun int 1", tmp).code, 0);
    // The shell runs printf, which turns \377 into the single byte 0xFF, a value that never occurs
    // in UTF-8. The stored text is therefore t, 0xFF, n.
    Outcome set = zolt("prefs set --prefs " + quoted(prefs) + " playerVehicle string \"$(printf 't\\377n')\"", tmp);
    ASSERT_EQ(set.code, 0) << set.err;
    test_support::writeBytes(tmp / "dump.zs", "dump\n");
    Outcome r = zolt("--headless --scene menu --prefs " + quoted(prefs) + " --script " + quoted(tmp / "dump.zs"), tmp,
                     kNoHang);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto d = dumps(r.out);
    ASSERT_EQ(d.size(), 1u) << r.out;
    // EF BF BD is U+FFFD, the replacement character. One bad byte becomes one mark and the letters
    // on both sides stay.
    EXPECT_EQ(d[0]["fields"]["playerVehicle"], "t\xEF\xBF\xBDn");
}
