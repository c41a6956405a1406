// The real program over progress files that are odd in one way or another: the player's
// progress is never lost to one bad value, and no file locks the player out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

// Hands out a copy of the bytes, so each case can spoil its own store and leave the fixture as it
// is.
std::string fixtureStore()
{
    return test_support::readBytes(std::string(ZOLT_SOURCE_DIR) + "/tests/state/fixtures/stored_progress.db");
}

// A failed ASSERT leaves only this function; the calling test records the failure and goes on.
void runSql(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The fixture holds a played game: 98765 tris, vehicle "ts4", 9 wins with blue, firstRun 1.
constexpr const char* kKept = "wait-for scene menu 3\nexpect field tris_current 98765\n";
// A count of 4000 instead of the fixture's 98765 shows that the game began anew and did not read
// the old progress.
constexpr const char* kFresh = "wait-for scene menu 3\nexpect field tris_current 4000\n";

} // namespace

// Each case spoils a copy of the played store, launches the program on it with a script that
// checks the progress, then launches it once more without the script.
TEST(StoreLaunch, OddStoresNeverCostTheProgressNorStopTheGame)
{
    struct Case {
        const char* what;
        // Gets the store to spoil, and the temporary folder because running the program needs one.
        std::function<void(const std::filesystem::path&, const test_support::TempDir&)> spoil;
        std::string script;
        const char* says; // on stderr, "" for nothing
    };
    // A bad row may cost no more than its own key: with winsWithBlu unreadable that count falls
    // from 9 to 0, while the tris and vehicle ts4 remain. Only the last case makes the whole file
    // unusable, and so it alone expects a fresh start.
    const Case cases[] = {
        {"firstRun stored as a text",
         [](auto& f, auto& tmp) { ASSERT_EQ(zolt("prefs set --prefs " + quoted(f) + " firstRun string 1", tmp).code, 0); },
         kKept, ""},
        {"firstRun stored as a float",
         [](auto& f, auto& tmp) { ASSERT_EQ(zolt("prefs set --prefs " + quoted(f) + " firstRun float 1", tmp).code, 0); },
         kKept, ""},
        {"firstRun row of unknown form", [](auto& f, auto&) { runSql(f, "UPDATE prefs SET value = '1' WHERE key = 'firstRun';"); },
         kKept, "firstRun"},
        {"another row of unknown form",
         [](auto& f, auto&) { runSql(f, "UPDATE prefs SET value = '9' WHERE key = 'winsWithBlu';"); },
         std::string(kKept) + "expect field winsWithBlu 0\nexpect field playerVehicle ts4\n", "winsWithBlu"},
        {"vehicle code that is not UTF-8",
         [](auto& f, auto&) { runSql(f, "UPDATE prefs SET value = CAST(X'74E9' AS TEXT) WHERE key = 'playerVehicle';"); },
         std::string(kKept) + "dump\n", ""},
        {"schema format number SQLite does not know",
         [](auto& f, auto&) {
             std::string bytes = test_support::readBytes(f);
             bytes[47] = 5;
             test_support::writeBytes(f, bytes);
         },
         kFresh, "unsupported file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir tmp;
        const auto prefs = tmp / "progress.db";
        test_support::writeBytes(prefs, fixtureStore());
        c.spoil(prefs, tmp);
        // Taken after the spoiling and before the launch, so it is exactly what the game finds.
        const std::string spoiled = test_support::readBytes(prefs);
        test_support::writeBytes(tmp / "check.zs", c.script);
        const std::string launch = "--headless --prefs " + quoted(prefs) + " --script " + quoted(tmp / "check.zs");
        Outcome r = zolt(launch, tmp);
        EXPECT_EQ(r.code, 0) << r.err;
        if (*c.says) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
        if (c.script.find("dump") != std::string::npos) {
            // The stored code is a t and a lone byte E9, which JSON text can't carry. The dump
            // must show the replacement character U+FFFD, bytes EF BF BD, in its place.
            EXPECT_NE(r.out.find("\"playerVehicle\":\"t\xEF\xBF\xBD\""), std::string::npos) << r.out;
        }
        if (c.script == kFresh) {
            // Starting fresh must not destroy the old file: it is kept byte for byte under a new
            // name.
            EXPECT_EQ(test_support::readBytes(tmp / "progress.db.damaged-1"), spoiled);
        }
        // And the next launch starts as well.
        Outcome again = zolt("--headless --seconds 0.2 --prefs " + quoted(prefs), tmp);
        // This start runs on whatever the first launch left, be it the spoiled store or its
        // replacement.
        EXPECT_EQ(again.code, 0) << again.err;
    }
}

TEST(StoreLaunch, WithNoHomeTheGameAndTheToolRefuseInsteadOfSavingHere)
{
    test_support::TempDir tmp;
    // A folder of its own, so that the check for emptiness is not disturbed by anything else in
    // tmp.
    const auto here = tmp / "here";
    std::filesystem::create_directory(here);
    // The folder change and the dropped variables apply to the launched command alone; the test's
    // own process keeps its environment.
    const std::string env = "cd " + quoted(here) + " && env -u HOME -u XDG_DATA_HOME";
    for (const char* args : {"--headless --seconds 0.2", "prefs dump", "prefs set tris_current int 5"}) {
        Outcome r = zolt(args, tmp, env);
        EXPECT_EQ(r.code, 1) << args << "\n" << r.err;
        for (const char* word : {"XDG_DATA_HOME", "HOME", "--prefs"})
            EXPECT_NE(r.err.find(word), std::string::npos) << args << ": " << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(here));
    // The same surroundings with only --prefs added: a named store is all that was lacking.
    Outcome named = zolt("--headless --seconds 0.2 --prefs " + quoted(tmp / "p.db"), tmp, env);
    EXPECT_EQ(named.code, 0) << named.err;
}
