/*
 * Drives the preference store through its public calls and checks three things: what typed reads
 * return, what is reported on the error stream, and which bytes end up on disk. Most tests prepare
 * a file in a temporary folder, either by flushing a store or by writing raw bytes or SQL, and
 * then open it normally or in inspect mode. Values written to a store are visible in it at once
 * but reach the file on flush(), so tests of saved data close the store and open the path again.
 * The bound game store and the environment variables are shared by the whole process, so the tests
 * that change them put them back before they end.
 */
#include "platform/prefs_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <sstream>

using engine::PrefsStore;
using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

namespace {

// Opens a file that should raise no complaint. The check is an EXPECT because gtest's ASSERT
// macros need a function returning void, so a noisy or failed open still hands its pointer back to
// the caller.
std::unique_ptr<PrefsStore> openQuietly(const std::filesystem::path& file) {
    std::ostringstream err;
    auto store = PrefsStore::open(file, err);
    EXPECT_EQ(err.str(), "") << "opening " << file;
    return store;
}

// Counts newline characters, so text after the last newline is not counted: "a\nb" gives 1. The
// tests use it to see that one problem is reported as exactly one finished line.
int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

} // namespace

TEST(PrefsStore, AbsentAndMistypedKeysReadAsZero) {
    auto store = PrefsStore::openInMemory();
    EXPECT_EQ(store->getInt("nothing"), 0);
    EXPECT_EQ(store->getFloat("nothing"), 0.0f);
    EXPECT_EQ(store->getString("nothing"), "");

    // The text looks like a number on purpose: getInt must still give 0, because typed reads do
    // not convert. Conversion is the business of getNumber, tested further down.
    store->setString("word", "12");
    store->setInt("count", 5);
    store->setFloat("ratio", 0.5f);
    EXPECT_EQ(store->getInt("word"), 0);
    EXPECT_EQ(store->getFloat("count"), 0.0f);
    EXPECT_EQ(store->getString("ratio"), "");

    // A key written again with another type takes the new type.
    store->setFloat("count", 2.5f);
    // The earlier int 5 must be gone, not kept beside the float under the same key.
    EXPECT_EQ(store->getInt("count"), 0);
    EXPECT_EQ(store->getFloat("count"), 2.5f);
}

TEST(PrefsStore, FlushedValuesSurviveReopeningAndUnflushedOnesDoNot) {
    TempDir dir;
    const auto file = dir / "deep/er/prefs.db"; // parent folders are created
    // The NUL is appended as a char because a literal holding it would be cut there when converted
    // to std::string. The "!" behind it shows that the store goes by the length of the text and
    // does not stop at the NUL.
    const std::string awkward = std::string("tab\there\nnew line, \xC3\xA9t\xC3\xA9 and a NUL:") + '\0' + "!";
    {
        auto store = openQuietly(file);
        ASSERT_TRUE(store);
        // The lowest 32-bit int, written as a subtraction because 2147483648 itself does not fit
        // in an int.
        store->setInt("neg", -2147483647 - 1);
        store->setFloat("third", 1.0f / 3.0f);
        // Below the smallest normal float, about 1.18e-38, so a path that rounds such values to
        // zero would fail the exact comparison after reopening.
        store->setFloat("tiny", 1e-40f);
        store->setString("text", awkward);
        store->setString("empty", "");
        store->setInt("later", 1);
        store->flush();
        EXPECT_EQ(store->lastError(), "");
        EXPECT_FALSE(store->hasPendingWrites());
        store->setInt("later", 2);     // overwritten, never flushed
        store->setInt("unsaved", 9);   // new, never flushed
        EXPECT_EQ(store->getInt("later"), 2);
    }
    // The first store was closed with two writes pending. Reading 1 for "later" and 0 for
    // "unsaved" shows that closing does not flush.
    auto store = openQuietly(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("neg"), -2147483647 - 1);
    EXPECT_EQ(store->getFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store->getFloat("tiny"), 1e-40f);
    EXPECT_EQ(store->getString("text"), awkward);
    EXPECT_EQ(store->getInt("later"), 1);
    EXPECT_EQ(store->getInt("unsaved"), 0);

    std::vector<std::string> keys;
    for (const auto& e : store->entries()) keys.push_back(e.key);
    // Entries come sorted by key, not in the order they were written. The indices below rely on
    // it: 0 is "empty", 1 is "later" and 4 is "third".
    EXPECT_EQ(keys, (std::vector<std::string>{"empty", "later", "neg", "text", "third", "tiny"}));
    const auto entries = store->entries();
    EXPECT_EQ(entries[0].type, PrefsStore::Entry::Type::String);
    EXPECT_EQ(entries[1].type, PrefsStore::Entry::Type::Int);
    EXPECT_EQ(entries[4].type, PrefsStore::Entry::Type::Float);
}

TEST(PrefsStore, AnEmptyFileIsAFreshStore) {
    TempDir dir;
    // A normal open takes a file of zero length as new and reports nothing, while inspect mode
    // refuses the same file in a later test.
    writeBytes(dir / "prefs.db", "");
    auto store = openQuietly(dir / "prefs.db");
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    store->flush();
    EXPECT_EQ(openQuietly(dir / "prefs.db")->getInt("a"), 1);
}

namespace {

// A healthy store spread over many pages, so cutting it short breaks its tree.
std::string healthyStoreBytes(const TempDir& dir) {
    const auto file = dir / "healthy.db";
    {
        auto store = openQuietly(file);
        // 400 values of 120 characters are 48,000 bytes before keys and overhead, more than eleven
        // pages of 4096 bytes.
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
        store->flush();
    }
    // The bytes are read after the scope above has closed the store, so they are those of a
    // finished file.
    return readBytes(file);
}

std::string randomBytes(size_t n) {
    // The fixed seed yields the same bytes on each run, so a failure can be repeated. A short
    // request is a prefix of a longer one.
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// A sound SQLite file without the store's header values or table, so a test for damage alone would
// let it through.
std::string otherProgramsDatabase(const TempDir& dir) {
    const auto file = dir / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('ada', 12), ('bob', 7);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readBytes(file);
}

// Takes the bytes by value, so the caller's healthy copy stays intact for the next case. The
// offset must be below the size, as operator[] does not check it.
std::string withByte(std::string bytes, size_t offset, unsigned char value) {
    bytes[offset] = static_cast<char>(value);
    return bytes;
}

// Our own header, but a table another build might have used.
std::string foreignLayoutDatabase(const TempDir& dir) {
    const auto file = dir / "layout.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // This table has two columns where the store's rows have three: key, type and value. The
    // header numbers match, so the mismatch shows only when the table itself is looked at.
    sqlite3_exec(db,
                 "PRAGMA application_id = 1515146324; PRAGMA user_version = 1;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
                 "INSERT INTO prefs VALUES('tris_current', '4000');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readBytes(file);
}

} // namespace

TEST(PrefsStore, DamagedFilesAreMovedAsideUntouchedAndAFreshStoreStarts) {
    TempDir scratch;
    const std::string healthy = healthyStoreBytes(scratch);
    // Makes sure the cuts below really remove pages: above 32,768 bytes, keeping 4096 or half of
    // the file loses part of the tree.
    ASSERT_GT(healthy.size(), 8u * 4096u);
    // The withByte offsets are fields of SQLite's file header. The schema format number is a
    // big-endian value in bytes 44 to 47, so byte 47 holds its low part, and SQLite knows formats
    // 1 to 4. Byte 19 is the read version, where 1 and 2 are defined, so 3 makes the file
    // unreadable.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", randomBytes(20000)},
        {"a few random bytes", randomBytes(7)},
        {"text file", "tris_current=4000\nhexes_current=2\n"},
        {"cut inside the header", healthy.substr(0, 50)},
        {"only the first page", healthy.substr(0, 4096)},
        {"cut in half", healthy.substr(0, healthy.size() / 2)},
        {"cut mid-page", healthy.substr(0, healthy.size() - 1000)},
        {"database of another program", otherProgramsDatabase(scratch)},
        {"our header, another table", foreignLayoutDatabase(scratch)},
        // SQLite answers "unsupported file format" to a schema format number it does not know.
        {"schema format number 5", withByte(healthy, 47, 5)},
        {"schema format number 255", withByte(healthy, 47, 255)},
        {"read version from the future", withByte(healthy, 19, 3)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new folder per case keeps the number 1 free for the moved copy, which the checks below
        // expect.
        TempDir dir;
        const auto file = dir / "prefs.db";
        writeBytes(file, bytes);
        std::ostringstream err;
        auto store = PrefsStore::open(file, err);
        ASSERT_TRUE(store);
        // One line has to name both the path that was asked for and the copy it was moved to, so a
        // user can find the old data.
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find(file.string()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("prefs.db.damaged-1"), std::string::npos) << err.str();
        // Equal bytes show that the attempt to open the file did not alter it before it was moved.
        EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), bytes);

        EXPECT_TRUE(store->entries().empty());
        store->setInt("fresh", 7);
        store->flush();
        EXPECT_EQ(store->lastError(), "");
        // Closes the store first, so the next read comes from the file and not from memory. The
        // quiet reopening also shows that the replacement is not itself taken for damaged.
        store.reset();
        EXPECT_EQ(openQuietly(file)->getInt("fresh"), 7);
    }
}

TEST(PrefsStore, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    writeBytes(dir / "prefs.db.damaged-1", "first");
    // Number 2 counts as taken although only a journal has it. SQLite pairs a database with the
    // file of the same name plus "-journal", so a copy moved to damaged-2 would be matched with
    // this stray one. The first free number is therefore 3.
    writeBytes(dir / "prefs.db.damaged-2-journal", "stray journal");
    writeBytes(file, "second damaged file");
    std::ostringstream err;
    ASSERT_TRUE(PrefsStore::open(file, err));
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), "first");
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-2-journal"), "stray journal");
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-3"), "second damaged file");
    EXPECT_NE(err.str().find("prefs.db.damaged-3"), std::string::npos) << err.str();
}

TEST(PrefsStore, AnUnusablePathIsReportedNotCrashed) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a_folder");
    writeBytes(dir / "a_file", "x");
    // The first path is a folder itself; the second needs a plain file to act as its parent
    // folder. Neither can hold a store, so open returns null after one line of report.
    for (const auto& path : {dir / "a_folder", dir / "a_file" / "prefs.db"}) {
        std::ostringstream err;
        EXPECT_FALSE(PrefsStore::open(path, err)) << path;
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
    }
    // The folder must stay where it was: it is not moved aside the way a damaged file is.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a_folder"));
    EXPECT_EQ(readBytes(dir / "a_file"), "x");
}

TEST(PrefsStore, AFailedFlushKeepsTheWritesAndSaysWhy) {
    TempDir dir;
    const auto folder = dir / "gone";
    auto store = openQuietly(folder / "prefs.db");
    ASSERT_TRUE(store);
    std::filesystem::remove_all(folder); // the journal can no longer be created next to the file
    store->setInt("k", 1);
    store->flush();
    // A failed flush shows up in lastError(), and the value stays both readable and pending
    // instead of being dropped.
    EXPECT_NE(store->lastError(), "");
    EXPECT_TRUE(store->hasPendingWrites());
    EXPECT_EQ(store->getInt("k"), 1);
}

TEST(PrefsStore, TheGameStoreIsWhateverIsBoundElseAnInMemoryOne) {
    // Clears any earlier binding, so the next call reaches the fallback store.
    engine::bindPrefs(nullptr);
    engine::PrefsStore& fallback = engine::prefs();
    fallback.setInt("x", 3);
    // A second call to prefs() sees the value written through the first reference, so the fallback
    // is one lasting object and not a new store per call.
    EXPECT_EQ(engine::prefs().getInt("x"), 3);

    auto mine = PrefsStore::openInMemory();
    engine::bindPrefs(mine.get());
    EXPECT_EQ(&engine::prefs(), mine.get());
    // Zero, not 3: what was written to the fallback does not show through a bound store.
    EXPECT_EQ(engine::prefs().getInt("x"), 0);
    // bindPrefs gets a raw pointer while mine stays the owner, so it has to be unbound before mine
    // is destroyed at the end of the test.
    engine::bindPrefs(nullptr);
    EXPECT_NE(&engine::prefs(), mine.get());
}

TEST(PrefsStore, DefaultPathFollowsTheDataHome) {
    // Copies the value, since the pointer from getenv may become invalid after setenv. The
    // optional keeps an unset variable apart from one set to an empty text, so both can be
    // restored as they were.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("HOME", "/users/me", 1);
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/data/home/zolt/prefs.db"));
    // A relative XDG_DATA_HOME is treated as if it were unset, and the path then comes from HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/users/me/.local/share/zolt/prefs.db"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/users/me/.local/share/zolt/prefs.db"));

    // With no absolute folder to go to, there is no default: the store would land in whatever
    // folder the game happened to be started from.
    struct Case {
        const char* xdg;
        const char* home;
    };
    // In each pair neither variable holds an absolute path: null stands for unset, "" for set but
    // empty.
    for (const Case c : {Case{nullptr, nullptr}, Case{"", ""}, Case{nullptr, "relative/home"},
                         Case{"relative/data", nullptr}, Case{"relative/data", ""}}) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        EXPECT_FALSE(engine::defaultPrefsPath().has_value())
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    // The message shown when there is no default must name both variables and the option that
    // gives a path directly.
    for (const char* word : {"XDG_DATA_HOME", "HOME", "--prefs"})
        EXPECT_NE(std::string(engine::kNoDefaultPrefsPath).find(word), std::string::npos) << word;

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    // Reached even when a check above fails, because this test uses EXPECT throughout and no
    // ASSERT that would return early.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

namespace {

// Every file under a folder with its bytes, to see that nothing was added, renamed or changed.
std::map<std::string, std::string> folderContents(const std::filesystem::path& dir) {
    // Folders get an entry too, so a newly made empty folder makes two snapshots differ. The map
    // sorts by relative path, so the order of the directory walk does not matter.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        out[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? readBytes(e.path()) : "<folder>";
    return out;
}

std::unique_ptr<PrefsStore> inspect(const std::filesystem::path& file, std::ostringstream& err) {
    return PrefsStore::open(file, err, PrefsStore::OpenMode::Inspect);
}

// Changes a store's file behind its back over a separate connection; callers close their store
// first. A failed ASSERT here leaves this function, not the test that called it.
void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "") << sql;
    // The message is allocated by SQLite and must be released by it. It stays null on success,
    // which sqlite3_free accepts.
    sqlite3_free(message);
    sqlite3_close(db);
}

} // namespace

TEST(PrefsStore, InspectingRefusesWhatIsNotAStoreAndChangesNothing) {
    TempDir scratch;
    const std::string healthy = healthyStoreBytes(scratch);
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"random bytes", randomBytes(20000)},
        {"text file", "tris_current=4000\n"},
        {"cut in half", healthy.substr(0, healthy.size() / 2)},
        {"database of another program", otherProgramsDatabase(scratch)},
        {"our header, another table", foreignLayoutDatabase(scratch)},
        {"schema format number 5", withByte(healthy, 47, 5)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        writeBytes(file, bytes);
        // Taken once the input file is written and before it is opened, so a journal, a renamed
        // copy or a changed byte would show in the comparison.
        const auto before = folderContents(dir.path());
        std::ostringstream err;
        // The returned pointer is a temporary that is gone by the end of this statement, so the
        // later folder comparison also covers closing.
        EXPECT_FALSE(inspect(file, err));
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find(file.string()), std::string::npos) << err.str();
        EXPECT_EQ(folderContents(dir.path()), before);
    }

    // A missing store is not made, nor the folder it would be in.
    TempDir dir;
    std::ostringstream err;
    EXPECT_FALSE(inspect(dir / "sub/prefs.db", err));
    EXPECT_NE(err.str().find("there is no store at"), std::string::npos) << err.str();
    // An empty map proves that neither the file nor the "sub" folder was created.
    EXPECT_TRUE(folderContents(dir.path()).empty());
}

TEST(PrefsStore, InspectingAStoreReadsItAndNeverWritesIt) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto store = openQuietly(file);
        store->setInt("a", 5);
        store->setString("t", "x");
        store->flush();
    }
    const auto before = folderContents(dir.path());
    std::ostringstream err;
    auto seen = inspect(file, err);
    ASSERT_TRUE(seen) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(seen->getInt("a"), 5);
    EXPECT_EQ(seen->getString("t"), "x");
    // An inspected store still takes writes in memory. It is flush() that fails, sets lastError()
    // and leaves the write pending.
    seen->setInt("a", 6);
    seen->flush();
    EXPECT_NE(seen->lastError(), "");
    EXPECT_TRUE(seen->hasPendingWrites());
    // Closing comes before the comparison, so a write made while closing would be caught too.
    seen.reset();
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST(PrefsStore, InspectingAnUnfinishedSaveShowsTheLastWholeOneAndKeepsTheJournal) {
    TempDir dir;
    const auto live = dir / "live.db";
    {
        auto store = openQuietly(live);
        store->setInt("generation", 1);
        store->flush();
    }
    // The size with a single saved row, used below to prove that uncommitted pages reached the
    // file.
    const size_t savedSize = readBytes(live).size();
    // A save big enough to spill into the file before it commits; copied half-way, it is what a
    // crash leaves: new pages in the file and the old ones in a journal that must be rolled back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
    // A cache of two pages cannot hold 3000 new rows, so SQLite writes changed pages to the file
    // before any commit, after putting the old ones in the journal. Rows go in as ('k1', 0, 1),
    // ('k2', 0, 2) and so on, and generation becomes 2.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size = 2; BEGIN;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                           "  INSERT INTO prefs SELECT 'k' || i, 0, i FROM n;"
                           "UPDATE prefs SET value = 2 WHERE key = 'generation';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto file = dir / "prefs.db";
    const auto journal = dir / "prefs.db-journal";
    // Both copies must be taken while the transaction is open, because the ROLLBACK below restores
    // live.db and ends its journal. The copied journal is named after the copied database, or
    // SQLite would not connect the two.
    writeBytes(file, readBytes(live));
    writeBytes(journal, readBytes(dir / "live.db-journal"));
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Guards the setup: had nothing spilled, the copy would be the old snapshot and the checks
    // below would pass without testing a rollback.
    ASSERT_GT(readBytes(file).size(), savedSize) << "the save did not reach the file";
    ASSERT_GT(readBytes(journal).size(), 0u);

    const auto before = folderContents(dir.path());
    std::ostringstream err;
    auto seen = inspect(file, err);
    ASSERT_TRUE(seen) << err.str();
    EXPECT_EQ(err.str(), "");
    // The uncommitted save held generation 2 and 3001 rows. Seeing 1 and a single entry means that
    // the journal was honoured, while the folder comparison shows that neither file was touched
    // for it.
    EXPECT_EQ(seen->getInt("generation"), 1);
    EXPECT_EQ(seen->entries().size(), 1u);
    EXPECT_EQ(folderContents(dir.path()), before);

    // The game rolls the unfinished save back for real, to the same snapshot.
    auto game = openQuietly(file);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getInt("generation"), 1);
    EXPECT_EQ(game->entries().size(), 1u);
}

TEST(PrefsStore, ARowOfUnknownFormReadsAsAbsentAndTheRestLoads) {
    struct Case {
        const char* values; // key, type, value as SQL
        std::optional<double> number;
    };
    // Each case gives the odd row's columns and what getNumber should make of them. The type
    // column holds 0 for int, 1 for float and 2 for text, and the value does not fit it or the
    // type is unknown.
    const Case cases[] = {
        {"'odd', 0, '1'", 1.0},                    // an int kept as a text
        {"'odd', 0, 2.5", 2.5},                    // an int kept as a float
        {"'odd', 0, 1099511627776", 1099511627776.0}, // an int beyond 32 bits
        {"'odd', 0, NULL", std::nullopt},
        {"'odd', 1, 3", 3.0},                      // a float kept as an int
        {"'odd', 1, 'x'", std::nullopt},
        {"'odd', 2, 5", 5.0},                      // a text kept as an int
        {"'odd', 2, X'31'", std::nullopt},         // a text kept as bytes
        {"'odd', 7, 1", 1.0},                      // a type we never write
        {"'odd', 'int', 1", 1.0},
        {"'odd', 0.5, ' 4 '", 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        TempDir dir;
        const auto file = dir / "prefs.db";
        {
            auto store = openQuietly(file);
            store->setInt("tris_current", 1234);
            store->setString("playerVehicle", "tn3");
            store->flush();
        }
        // Builds, for example, INSERT INTO prefs VALUES('odd', 0, '1'); while no store has the
        // file open.
        runSql(file, std::string("INSERT INTO prefs VALUES(") + c.values + ");");
        std::ostringstream err;
        auto store = PrefsStore::open(file, err);
        ASSERT_TRUE(store);
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find("odd"), std::string::npos) << err.str();
        // One unreadable row does not condemn the file: it stays in place and the two good rows
        // load.
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.damaged-1"));
        EXPECT_EQ(store->getInt("tris_current"), 1234);
        EXPECT_EQ(store->getString("playerVehicle"), "tn3");
        // The odd key is left out of entries() and reads as zero by type, yet contains() and
        // unreadableKeys() still know it, and getNumber() recovers a value where there is one. For
        // 1099511627776, getInt gives 0 but getNumber gives the full number.
        EXPECT_EQ(store->entries().size(), 2u);
        EXPECT_EQ(store->getInt("odd"), 0);
        EXPECT_EQ(store->getFloat("odd"), 0.0f);
        EXPECT_EQ(store->getString("odd"), "");
        EXPECT_TRUE(store->contains("odd"));
        EXPECT_EQ(store->getNumber("odd"), c.number);
        EXPECT_EQ(store->unreadableKeys(), std::vector<std::string>{"odd"});

        // A save over the odd row replaces it.
        store->setInt("odd", 9);
        store->flush();
        EXPECT_EQ(store->lastError(), "");
        store.reset();
        // Opening quietly shows that the replaced row no longer counts as odd.
        auto reopened = openQuietly(file);
        EXPECT_EQ(reopened->getInt("odd"), 9);
        EXPECT_EQ(reopened->getInt("tris_current"), 1234);
    }

    // A key that is not even a text is left alone and said once, and the rest loads.
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto store = openQuietly(file);
        store->setInt("tris_current", 1234);
        store->flush();
    }
    // The X'...' form makes the key a blob, which SQLite keeps distinct from text.
    runSql(file, "INSERT INTO prefs VALUES(X'6B6579', 0, 1);");
    std::ostringstream err;
    auto store = PrefsStore::open(file, err);
    ASSERT_TRUE(store);
    EXPECT_EQ(lineCount(err.str()), 1) << err.str();
    EXPECT_NE(err.str().find("not text"), std::string::npos) << err.str();
    EXPECT_EQ(store->getInt("tris_current"), 1234);
    // The row with the blob key must not get in the way of later saves.
    store->setInt("tris_current", 99);
    store->flush();
    EXPECT_EQ(store->lastError(), "");
}

TEST(PrefsStore, ANumberReadsWhateverTypeItWasStoredWith) {
    auto store = PrefsStore::openInMemory();
    store->setInt("int", 3);
    store->setFloat("float", 0.5f);
    // The whole text has to be a number, with spaces around it and one sign allowed. "1x" fails on
    // what follows the digit and "+-1" on its second sign.
    const std::pair<const char*, std::optional<double>> texts[] = {
        {"1", 1.0}, {" 2 ", 2.0}, {"+1", 1.0}, {"1e0", 1.0}, {"-0.25", -0.25}, {"0", 0.0},
        {"yes", std::nullopt}, {"", std::nullopt}, {"1x", std::nullopt}, {"+-1", std::nullopt},
    };
    for (const auto& [text, number] : texts) {
        store->setString("text", text);
        EXPECT_EQ(store->getNumber("text"), number) << "'" << text << "'";
        // A text that is no number still counts as present, which tells it apart from an absent
        // key, since getNumber gives nullopt for both.
        EXPECT_TRUE(store->contains("text"));
    }
    EXPECT_EQ(store->getNumber("int"), 3.0);
    // 0.5 is exact in binary, so the float widens to the same double; a value like 0.1f would not
    // equal 0.1.
    EXPECT_EQ(store->getNumber("float"), 0.5);
    EXPECT_EQ(store->getNumber("absent"), std::nullopt);
    EXPECT_FALSE(store->contains("absent"));
}

TEST(PrefsStore, AStoreThatCanBeReadButNeverWrittenIsCarriedIntoAFreshOne) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto store = openQuietly(file);
        store->setInt("tris_current", 1234);
        store->setFloat("controllerSize", 0.45f);
        store->setString("playerVehicle", "tn3");
        store->flush();
    }
    // A write version above 2 in the header: SQLite then reads the file but refuses every write.
    const std::string locked = withByte(readBytes(file), 18, 3);
    // Byte 18 is the write version and byte 19, the read version, stays valid. That is why the
    // values can be rescued here, while the damaged case that changes byte 19 starts empty.
    writeBytes(file, locked);
    std::ostringstream err;
    auto store = PrefsStore::open(file, err);
    ASSERT_TRUE(store);
    EXPECT_EQ(lineCount(err.str()), 1) << err.str();
    EXPECT_NE(err.str().find("prefs.db.damaged-1"), std::string::npos) << err.str();
    // The original is kept aside byte for byte, even though its values were carried over.
    EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), locked);
    EXPECT_EQ(store->getInt("tris_current"), 1234);
    store->setInt("hexes_current", 7);
    store->flush();
    EXPECT_EQ(store->lastError(), "");
    store.reset();
    auto reopened = openQuietly(file);
    // Values from the old file come back after closing and reopening, so they were saved into the
    // fresh file and not merely held in memory, next to the key added later.
    EXPECT_EQ(reopened->getInt("tris_current"), 1234);
    EXPECT_EQ(reopened->getFloat("controllerSize"), 0.45f);
    EXPECT_EQ(reopened->getString("playerVehicle"), "tn3");
    EXPECT_EQ(reopened->getInt("hexes_current"), 7);
}
