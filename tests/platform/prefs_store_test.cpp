#include "platform/prefs_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <sstream>

using engine::PrefsStore;
using test_support::readBytes;
using test_support::TempDir;
using test_support::writeBytes;

namespace {

std::unique_ptr<PrefsStore> openQuietly(const std::filesystem::path& file) {
    std::ostringstream err;
    auto store = PrefsStore::open(file, err);
    EXPECT_EQ(err.str(), "") << "opening " << file;
    return store;
}

int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

} // namespace

TEST(PrefsStore, AbsentAndMistypedKeysReadAsZero) {
    auto store = PrefsStore::openInMemory();
    EXPECT_EQ(store->getInt("nothing"), 0);
    EXPECT_EQ(store->getFloat("nothing"), 0.0f);
    EXPECT_EQ(store->getString("nothing"), "");

    store->setString("word", "12");
    store->setInt("count", 5);
    store->setFloat("ratio", 0.5f);
    EXPECT_EQ(store->getInt("word"), 0);
    EXPECT_EQ(store->getFloat("count"), 0.0f);
    EXPECT_EQ(store->getString("ratio"), "");

    // A key written again with another type takes the new type.
    store->setFloat("count", 2.5f);
    EXPECT_EQ(store->getInt("count"), 0);
    EXPECT_EQ(store->getFloat("count"), 2.5f);
}

TEST(PrefsStore, FlushedValuesSurviveReopeningAndUnflushedOnesDoNot) {
    TempDir dir;
    const auto file = dir / "deep/er/prefs.db"; // parent folders are created
    const std::string awkward = std::string("tab\there\nnew line, \xC3\xA9t\xC3\xA9 and a NUL:") + '\0' + "!";
    {
        auto store = openQuietly(file);
        ASSERT_TRUE(store);
        store->setInt("neg", -2147483647 - 1);
        store->setFloat("third", 1.0f / 3.0f);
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
    EXPECT_EQ(keys, (std::vector<std::string>{"empty", "later", "neg", "text", "third", "tiny"}));
    const auto entries = store->entries();
    EXPECT_EQ(entries[0].type, PrefsStore::Entry::Type::String);
    EXPECT_EQ(entries[1].type, PrefsStore::Entry::Type::Int);
    EXPECT_EQ(entries[4].type, PrefsStore::Entry::Type::Float);
}

TEST(PrefsStore, AnEmptyFileIsAFreshStore) {
    TempDir dir;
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
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
        store->flush();
    }
    return readBytes(file);
}

std::string randomBytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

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

// Our own header, but a table another build might have used.
std::string foreignLayoutDatabase(const TempDir& dir) {
    const auto file = dir / "layout.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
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
    ASSERT_GT(healthy.size(), 8u * 4096u);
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
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        writeBytes(file, bytes);
        std::ostringstream err;
        auto store = PrefsStore::open(file, err);
        ASSERT_TRUE(store);
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
        EXPECT_NE(err.str().find(file.string()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("prefs.db.damaged-1"), std::string::npos) << err.str();
        EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), bytes);

        EXPECT_TRUE(store->entries().empty());
        store->setInt("fresh", 7);
        store->flush();
        EXPECT_EQ(store->lastError(), "");
        store.reset();
        EXPECT_EQ(openQuietly(file)->getInt("fresh"), 7);
    }
}

TEST(PrefsStore, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    writeBytes(dir / "prefs.db.damaged-1", "first");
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
    for (const auto& path : {dir / "a_folder", dir / "a_file" / "prefs.db"}) {
        std::ostringstream err;
        EXPECT_FALSE(PrefsStore::open(path, err)) << path;
        EXPECT_EQ(lineCount(err.str()), 1) << err.str();
    }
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
    EXPECT_NE(store->lastError(), "");
    EXPECT_TRUE(store->hasPendingWrites());
    EXPECT_EQ(store->getInt("k"), 1);
}

TEST(PrefsStore, TheGameStoreIsWhateverIsBoundElseAnInMemoryOne) {
    engine::bindPrefs(nullptr);
    engine::PrefsStore& fallback = engine::prefs();
    fallback.setInt("x", 3);
    EXPECT_EQ(engine::prefs().getInt("x"), 3);

    auto mine = PrefsStore::openInMemory();
    engine::bindPrefs(mine.get());
    EXPECT_EQ(&engine::prefs(), mine.get());
    EXPECT_EQ(engine::prefs().getInt("x"), 0);
    engine::bindPrefs(nullptr);
    EXPECT_NE(&engine::prefs(), mine.get());
}

TEST(PrefsStore, DefaultPathFollowsTheDataHome) {
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("HOME", "/users/me", 1);
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/data/home/zolt/prefs.db"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/users/me/.local/share/zolt/prefs.db"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::defaultPrefsPath(), std::filesystem::path("/users/me/.local/share/zolt/prefs.db"));

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}
