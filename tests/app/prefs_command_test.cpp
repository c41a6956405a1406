/*
 * Runs the prefs command in process and checks its exit code, its two output streams and the files
 * it leaves behind. Each test works in its own temporary folder, so nothing stored by one reaches
 * another. Stores are made by the command itself, from a fixture's bytes or with a row added
 * through SQLite, then read back through dump, PrefsStore or raw bytes. The codes expected are 0
 * for success, 2 for wrong usage and 1 when the arguments are fine but the store can't be used,
 * found or placed.
 */
#include "app/prefs_command.hpp"
#include "platform/prefs_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <sstream>

using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

namespace {

// The two streams stay apart so that a test can ask for silence on one and a message on the other.
struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

// The arguments begin at the subcommand, with no program name in front. Both streams are new for
// each call, so the text returned belongs to that call alone.
CommandResult prefsCommand(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = runPrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

TEST(PrefsCommand, SetWritesDurablyAndDumpListsEveryKeySorted) {
    TempDir dir;
    // The folder sub does not exist yet, so the first set has to make it along with the store.
    const std::string path = (dir / "sub/prefs.db").string();
    // Nine sets leave eight rows, because volMus is written twice. Its second value also shows
    // that a leading plus sign is accepted and not kept: "+1" is dumped as 1.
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
    // Each set is a command call of its own, so a later one must keep what the earlier ones
    // stored.
    for (const auto& args : sets) {
        const CommandResult r = prefsCommand(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const CommandResult dump = prefsCommand({"dump", "--prefs", path});
    EXPECT_EQ(dump.code, 0) << dump.err;
    // A row is key, type and value with a tab between them. The tab, backslash and newline inside
    // note each come out as two characters, which keeps the row on one line with three columns.
    // The empty playerVehicle still has its second tab.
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
    // Reading through the store class shows that the escapes belong to dump alone: note still
    // holds a real tab, backslash and newline. The float is compared exactly, so 0.3 must survive
    // the trip through the file bit for bit.
    auto store = engine::PrefsStore::open(path, err);
    EXPECT_EQ(store->getFloat("controllerSize"), 0.3f);
    EXPECT_EQ(store->getString("note"), "a\tb\\c\nd");
}

TEST(PrefsCommand, BadUsageIsRefusedWithoutTouchingTheFile) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    // Some of these are well-formed numbers that don't fit: 99999999999 is above the largest
    // 32-bit int, 2147483647, and 1e99 is above the largest float, about 3.4e38. They must be
    // refused, not clipped.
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
        // The brackets make empty arguments visible in a failure message: the case with an empty
        // path reads [dump][--prefs][].
        std::string shown;
        for (const auto& a : args) shown += "[" + a + "]";
        const CommandResult r = prefsCommand(args);
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err, "") << shown;
        EXPECT_EQ(r.out, "") << shown;
        // A valid set makes a missing store, so arguments checked too late would leave a file
        // here.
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
    // This is the name the set below moves the file to, so its absence shows that dump moved
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.damaged-1"));

    // A set writes, so it moves the damaged file aside as the game does.
    const CommandResult fix = prefsCommand({"set", "--prefs", file.string(), "k", "int", "1"});
    EXPECT_EQ(fix.code, 0);
    // The set succeeds but is not silent: the message must name the file that now holds the old
    // bytes.
    EXPECT_NE(fix.err.find("prefs.db.damaged-1"), std::string::npos) << fix.err;
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), "definitely not a database, just some bytes");
    // The replacement store starts empty, so the key just set is its only row.
    EXPECT_EQ(prefsCommand({"dump", "--prefs", file.string()}).out, "k\tint\t1\n");

    // A folder at the store's path is not moved aside like the junk file; the set fails and says
    // so.
    std::filesystem::create_directory(dir / "folder");
    const CommandResult set = prefsCommand({"set", "--prefs", (dir / "folder").string(), "k", "int", "1"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err, "");
}

namespace {

// Maps each relative path to its bytes, or to "<folder>" if it isn't a regular file. Comparing two
// such maps shows a file added, removed, renamed or changed, and an empty folder gives an empty
// map.
std::map<std::string, std::string> folderContents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        out[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? readBytes(e.path()) : "<folder>";
    return out;
}

// Works on its own copy, so the caller's bytes stay as they were. The offset must lie within the
// string, since the index is not checked.
std::string withByte(std::string bytes, size_t offset, unsigned char value) {
    bytes[offset] = static_cast<char>(value);
    return bytes;
}

std::string fixture(const char* name) {
    return readBytes(std::filesystem::path(ZOLT_SOURCE_DIR) / "tests/state/fixtures" / name);
}

} // namespace

TEST(PrefsCommand, DumpSaysWhatIsWrongAndChangesNoFile) {
    const std::string store = fixture("stored_progress.db");
    // Byte 47 is the last byte of the big-endian schema format number in SQLite's header, so
    // writing 5 there makes that number 5. The half store keeps its header but loses everything
    // past the middle.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"junk", "tris_current=4000\n"},
        {"schema format number SQLite does not know", withByte(store, 47, 5)},
        {"half a store", store.substr(0, store.size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        writeBytes(file, bytes);
        // Taking in the whole folder also catches a journal or a moved copy left beside the store.
        const auto before = folderContents(dir.path());
        const CommandResult r = prefsCommand({"dump", "--prefs", file.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
        EXPECT_EQ(folderContents(dir.path()), before);
    }

    // No store at all: none is made, nor its folder.
    TempDir dir;
    const CommandResult r = prefsCommand({"dump", "--prefs", (dir / "sub/prefs.db").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("there is no store at"), std::string::npos) << r.err;
    // Folders are listed too, so even an empty sub would fail this check.
    EXPECT_TRUE(folderContents(dir.path()).empty());
}

TEST(PrefsCommand, DumpReadsAStoreOfTheEarlierSaveCodeAsItWasAndLeavesIt) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    writeBytes(file, fixture("stored_progress.db"));
    const CommandResult r = prefsCommand({"dump", "--prefs", file.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, fixture("stored_progress_dump.txt"));
    // A successful read must not convert the older store either.
    EXPECT_EQ(readBytes(file), fixture("stored_progress.db"));
}

TEST(PrefsCommand, DumpKeepsOneLinePerKeyWhateverBytesATextHolds) {
    TempDir dir;
    const std::string path = (dir / "prefs.db").string();
    // The three sets put bytes that are not valid UTF-8 in a value, control characters in a value
    // and a broken sequence in a key.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"set", "--prefs", path, "playerVehicle", "string", "t\xE9t\xE9"},
             {"set", "--prefs", path, "nextFreeReward", "string", "\xFF\x1B[2J\r"},
             {"set", "--prefs", path, "k\xC3", "int", "1"},
         }) {
        const CommandResult r = prefsCommand(args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    const CommandResult dump = prefsCommand({"dump", "--prefs", path});
    EXPECT_EQ(dump.code, 0) << dump.err;
    // Such bytes are written as a backslash, x and two hex digits, so the four bytes of
    // playerVehicle become ten characters. Raw, the escape character before [2J would tell a
    // terminal to clear its screen. Keys are escaped in the same way as values.
    EXPECT_EQ(dump.out,
              "k\\xC3\tint\t1\n"
              "nextFreeReward\tstring\t\\xFF\\x1B[2J\\r\n"
              "playerVehicle\tstring\tt\\xE9t\\xE9\n");
    std::ostringstream err;
    auto store = engine::PrefsStore::open(path, err);
    EXPECT_EQ(store->getString("playerVehicle"), "t\xE9t\xE9"); // stored as given
}

TEST(PrefsCommand, DumpListsTheReadableRowsAndNamesTheOthers) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    // The command makes the table and one good row first, so the SQL below has a table to insert
    // into.
    ASSERT_EQ(prefsCommand({"set", "--prefs", file.string(), "tris_current", "int", "1234"}).code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('firstRun', 0, '1');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto before = readBytes(file);
    const CommandResult r = prefsCommand({"dump", "--prefs", file.string()});
    // One unreadable row does not fail the dump: the good rows go to out, and the bad one costs a
    // single line on err.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "tris_current\tint\t1234\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("firstRun"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(file), before);
}

TEST(PrefsCommand, WithNoHomeTheStoreMustBeNamed) {
    // Copies the value, because the pointer from getenv may not outlive a later change to the
    // environment. The optional keeps an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");

    TempDir dir;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path()); // where a store without a home would have gone
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"dump"}, {"set", "tris_current", "int", "5"}}) {
        const CommandResult r = prefsCommand(args);
        // The arguments are right and only the place for the store is lacking, hence 1 and not the
        // 2 of wrong usage.
        EXPECT_EQ(r.code, 1) << args[0];
        for (const char* word : {"XDG_DATA_HOME", "HOME", "--prefs"})
            EXPECT_NE(r.err.find(word), std::string::npos) << args[0] << ": " << r.err;
    }
    EXPECT_TRUE(folderContents(dir.path()).empty());
    EXPECT_NE(prefsCommand({"help"}).out.find("no default"), std::string::npos);
    // A named store needs no home.
    EXPECT_EQ(prefsCommand({"set", "--prefs", (dir / "p.db").string(), "k", "int", "1"}).code, 0);
    // The current folder belongs to the whole process, so it is put back before dir goes out of
    // scope.
    std::filesystem::current_path(cwd);

    // A variable that was unset stays unset. The checks above are all EXPECT, which carry on after
    // a failure, so these lines are still reached.
    if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
}
