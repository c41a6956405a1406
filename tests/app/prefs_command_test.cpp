#include "app/prefs_command.hpp"
#include "platform/prefs_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sstream>

using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

namespace {

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

CommandResult prefsCommand(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = runPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

TEST(PrefsCommand, SetWritesDurablyAndDumpListsEveryKeySorted) {
    TempDir dir;
    const std::string path = (dir / "sub/prefs.db").string();
    const std::vector<std::vector<std::string>> sets = {
        {"set", "--prefs", path, "tris_current", "int", "4000"},
        {"set", "controllerSize", "float", "0.3", "--prefs", path}, // --prefs may come anywhere
        {"set", "--prefs", path, "game_dif_counter", "int", "-5"},
        {"set", "--prefs", path, "nextFreeReward", "string", "06/11/2024 14:05:00"},
        {"set", "--prefs", path, "playerVehicle", "string", ""},
        {"set", "--prefs", path, "note", "string", "a\tb\\c\nd"},
        {"set", "--prefs", path, "controllerAlpha", "float", "1"},
        {"set", "--prefs", path, "volMus", "int", "2"},
        {"set", "--prefs", path, "volMus", "int", "+1"}, // the last write wins
    };
    for (const auto& args : sets) {
        const CommandResult r = prefsCommand(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const CommandResult dump = prefsCommand({"dump", "--prefs", path});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out,
              "controllerAlpha\tfloat\t1\n"
              "controllerSize\tfloat\t0.3\n"
              "game_dif_counter\tint\t-5\n"
              "nextFreeReward\tstring\t06/11/2024 14:05:00\n"
              "note\tstring\ta\\tb\\\\c\\nd\n"
              "playerVehicle\tstring\t\n"
              "tris_current\tint\t4000\n"
              "volMus\tint\t1\n");

    std::ostringstream err;
    auto store = engine::PrefsStore::open(path, err);
    EXPECT_EQ(store->getFloat("controllerSize"), 0.3f);
    EXPECT_EQ(store->getString("note"), "a\tb\\c\nd");
}

TEST(PrefsCommand, BadUsageIsRefusedWithoutTouchingTheFile) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "--prefs", path},
        {"dump", "--prefs"},
        {"dump", "--prefs", ""},
        {"dump", "--prefs", path, "--prefs", path},
        {"dump", "--prefs", path, "extra"},
        {"set", "--prefs", path},
        {"set", "--prefs", path, "key", "int"},
        {"set", "--prefs", path, "key", "int", "1", "2"},
        {"set", "--prefs", path, "", "int", "1"},
        {"set", "--prefs", path, "key", "int", "1.5"},
        {"set", "--prefs", path, "key", "int", "99999999999"},
        {"set", "--prefs", path, "key", "int", ""},
        {"set", "--prefs", path, "key", "float", "abc"},
        {"set", "--prefs", path, "key", "float", "1e99"},
        {"set", "--prefs", path, "key", "bool", "1"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += "[" + a + "]";
        const CommandResult r = prefsCommand(args);
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err, "") << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(std::filesystem::exists(path)) << shown;
    }
}

TEST(PrefsCommand, ADamagedFileIsLeftByDumpRecoveredBySetAndAnUnusableOneFails) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    writeBytes(file, "definitely not a database, just some bytes");
    // A dump only looks: it says what is wrong and leaves the file for the game to deal with.
    const CommandResult dump = prefsCommand({"dump", "--prefs", file.string()});
    EXPECT_EQ(dump.code, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_NE(dump.err.find("not a usable preferences store"), std::string::npos) << dump.err;
    EXPECT_EQ(readBytes(file), "definitely not a database, just some bytes");
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.damaged-1"));

    // A set writes, so it moves the damaged file aside as the game does.
    const CommandResult fix = prefsCommand({"set", "--prefs", file.string(), "k", "int", "1"});
    EXPECT_EQ(fix.code, 0);
    EXPECT_NE(fix.err.find("prefs.db.damaged-1"), std::string::npos) << fix.err;
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), "definitely not a database, just some bytes");
    EXPECT_EQ(prefsCommand({"dump", "--prefs", file.string()}).out, "k\tint\t1\n");

    std::filesystem::create_directory(dir / "folder");
    const CommandResult set = prefsCommand({"set", "--prefs", (dir / "folder").string(), "k", "int", "1"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err, "");
}
