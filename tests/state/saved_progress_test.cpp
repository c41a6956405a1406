/*
 * Checks that the saved part of Zolt's static state survives a round trip through a PrefsStore.
 * Saving and loading work on whichever store is bound at the time, so each test binds one, calls
 * saveALLtheThings or loadALLtheThings and then looks at the fields or the stored entries. The
 * fixture binds an empty in-memory store. A test that binds its own must bind the fixture's again
 * before its own store goes away. The last test uses a stored file to hold today's keys, types and
 * values to those of existing saves.
 */
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"
#include "state/zolt_fields.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <variant>

using engine::PrefsStore;

namespace {

using Value = std::variant<int, float, std::string>;
using KeyTable = std::vector<std::pair<std::string, Value>>;

// Keeps the stored type as well as the value: an int 1 and a float 1 become different variant
// alternatives and compare as unequal. The entries keep the order of the store, so expected tables
// have to be written in key order.
KeyTable storedKeys(const PrefsStore& store) {
    KeyTable out;
    for (const auto& e : store.entries()) {
        switch (e.type) {
        case PrefsStore::Entry::Type::Int: out.emplace_back(e.key, e.i); break;
        case PrefsStore::Entry::Type::Float: out.emplace_back(e.key, e.f); break;
        case PrefsStore::Entry::Type::String: out.emplace_back(e.key, e.s); break;
        }
    }
    return out;
}

class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override {
        Zolt::resetToDefaults();
        m_store = PrefsStore::openInMemory();
        engine::bindPrefs(m_store.get());
    }
    void TearDown() override {
        // Unbinds first, because bindPrefs was handed a bare pointer and m_store is destroyed soon
        // after.
        engine::bindPrefs(nullptr);
        Zolt::resetToDefaults();
    }
    std::unique_ptr<PrefsStore> m_store;
};

} // namespace

TEST_F(SavedProgress, FirstLaunchWritesTheDefaultSnapshot) {
    Zolt::saveALLtheThings();
    // The save must also have flushed; entries alone would not show whether they were still
    // waiting to be written.
    EXPECT_FALSE(m_store->hasPendingWrites());
    // 44 keys, one per array element. Switches are stored as the ints 1 and 0. The order is by
    // character code, which puts playerVehicle before player_tier2Owned0, since 'V' sorts before
    // '_'. The tier 1 array has no key at all.
    KeyTable expected = {
        {"camShake", 1},
        {"controllerAlpha", 1.0f},
        {"controllerSize", 0.3f},
        {"game_dif_counter", -5},
        {"game_diff", 1},
        {"hexes_current", 2},
        {"nextFreeReward", std::string()},
        {"playerSkin", 0},
        {"playerSpecialEquipped", 0},
        {"playerSpecialInventory_0", 0},
        {"playerSpecialInventory_1", 0},
        {"playerSpecialInventory_2", 0},
        {"playerSpecialInventory_3", 0},
        {"playerTeam", 1},
        {"playerVehicle", std::string()},
        {"player_tier2Owned0", 1},
        {"player_tier2Owned1", 1},
        {"player_tier2Owned2", 1},
        {"player_tier2Owned3", 1},
        {"player_tier2Owned4", 1},
        {"player_tier2Owned5", 1},
        {"player_tier3Owned0", 0},
        {"player_tier3Owned1", 0},
        {"player_tier3Owned2", 0},
        {"player_tier3Owned3", 0},
        {"player_tier3Owned4", 1},
        {"player_tier3Owned5", 1},
        {"player_tier4Owned0", 0},
        {"player_tier4Owned1", 0},
        {"player_tier4Owned2", 0},
        {"player_tier4Owned3", 0},
        {"player_tier4Owned4", 0},
        {"player_tier4Owned5", 1},
        {"player_tier4Owned6", 1},
        {"player_tier5Owned0", 0},
        {"player_tier5Owned1", 0},
        {"player_tier5Owned2", 0},
        {"player_tier5Owned3", 0},
        {"player_tier5Owned4", 0},
        {"player_tier5Owned5", 1},
        {"tris_current", 4000},
        {"volMus", 1},
        {"winsWithBlu", 0},
        {"winsWithRed", 0},
    };
    EXPECT_EQ(storedKeys(*m_store), expected);
}

TEST_F(SavedProgress, SavedFieldsComeBackFromTheFileAndNothingElseMoves) {
    test_support::TempDir dir;
    const auto file = dir / "prefs.db";
    // Gathers the messages of both opens below, so the one check that it is empty covers writing
    // and reopening.
    std::ostringstream err;
    auto onDisk = PrefsStore::open(file, err);
    engine::bindPrefs(onDisk.get());

    // Odd values on purpose: nothing is range-checked on the way back.
    Zolt::playerTeam = 7;
    Zolt::playerVehicle = "td5";
    Zolt::playerSpecialInventory = {8, 0, 3, 1};
    Zolt::playerSpecialEquipped = 4;
    Zolt::tris_current = 123456;
    Zolt::hexes_current = -3;
    Zolt::player_tier2Owned = {2, 1, 0, 2, 1, 2};
    Zolt::player_tier3Owned = {1, 2, 0, 0, 2, 3};
    Zolt::player_tier4Owned = {2, 2, 1, 0, 0, 2, 1};
    Zolt::player_tier5Owned = {1, 0, 1, 0, 2, 2};
    Zolt::playerSkin = 9;
    Zolt::winsWithRed = 14;
    Zolt::winsWithBlu = 3;
    Zolt::volMus = false;
    Zolt::camShake = true;
    Zolt::controllerAlpha = 0.55f;
    // A value without a short decimal form; the exact comparison after loading would catch a store
    // that rounds it.
    Zolt::controllerSize = 0.1f / 3.0f;
    Zolt::game_dif_counter = 4;
    Zolt::game_diff = 2;
    Zolt::nextFreeReward = "06/11/2024 18:30:00";
    Zolt::saveALLtheThings();
    const auto saved = storedKeys(*onDisk);
    // Closes the file, so what is read later comes from disk and not from this object. No save or
    // load may run until the reopened store is bound.
    onDisk.reset();

    // Change every field, saved or not, then load from a reopened file.
    Zolt::resetToDefaults();
    // Both switches are set to the opposite of what was saved, so a load that skipped them could
    // not pass by luck.
    Zolt::volMus = true;
    Zolt::camShake = false;
    Zolt::gameScoreTarget = 200;
    Zolt::player_tier1Owned = {1, 0};
    Zolt::tank_movSpeed = 3.0f;
    onDisk = PrefsStore::open(file, err);
    ASSERT_EQ(err.str(), "");
    engine::bindPrefs(onDisk.get());
    // Compares the entries before anything is loaded, so a failure here points to the store and
    // one further down to the loading code.
    EXPECT_EQ(storedKeys(*onDisk), saved);
    Zolt::loadALLtheThings();

    EXPECT_EQ(Zolt::playerTeam, 7);
    EXPECT_EQ(Zolt::playerVehicle, "td5");
    EXPECT_EQ(Zolt::playerSpecialInventory, (std::array<int, 4>{8, 0, 3, 1}));
    EXPECT_EQ(Zolt::playerSpecialEquipped, 4);
    EXPECT_EQ(Zolt::tris_current, 123456);
    EXPECT_EQ(Zolt::hexes_current, -3);
    EXPECT_EQ(Zolt::player_tier2Owned, (std::array<int, 6>{2, 1, 0, 2, 1, 2}));
    EXPECT_EQ(Zolt::player_tier3Owned, (std::array<int, 6>{1, 2, 0, 0, 2, 3}));
    EXPECT_EQ(Zolt::player_tier4Owned, (std::array<int, 7>{2, 2, 1, 0, 0, 2, 1}));
    EXPECT_EQ(Zolt::player_tier5Owned, (std::array<int, 6>{1, 0, 1, 0, 2, 2}));
    EXPECT_EQ(Zolt::playerSkin, 9);
    EXPECT_EQ(Zolt::winsWithRed, 14);
    EXPECT_EQ(Zolt::winsWithBlu, 3);
    EXPECT_FALSE(Zolt::volMus);
    EXPECT_TRUE(Zolt::camShake);
    EXPECT_EQ(Zolt::controllerAlpha, 0.55f);
    EXPECT_EQ(Zolt::controllerSize, 0.1f / 3.0f);
    EXPECT_EQ(Zolt::game_dif_counter, 4);
    EXPECT_EQ(Zolt::game_diff, 2);
    EXPECT_EQ(Zolt::nextFreeReward, "06/11/2024 18:30:00");
    // Fields outside the snapshot keep what they had.
    EXPECT_EQ(Zolt::gameScoreTarget, 200);
    EXPECT_EQ(Zolt::player_tier1Owned, (std::array<int, 2>{1, 0}));
    EXPECT_EQ(Zolt::tank_movSpeed, 3.0f);
    // onDisk is destroyed at the end of this function, before TearDown runs, so the binding has to
    // move away from it here.
    engine::bindPrefs(m_store.get());
}

TEST_F(SavedProgress, LoadingAnEmptyStoreZeroesEverythingButOffersPx5) {
    // A missing key loads as zero or empty text and overwrites the default, so the values of a
    // fresh game are there after a load only if they were saved before.
    Zolt::loadALLtheThings();
    EXPECT_EQ(Zolt::playerTeam, 0);
    EXPECT_EQ(Zolt::playerVehicle, "");
    EXPECT_EQ(Zolt::tris_current, 0);
    EXPECT_EQ(Zolt::hexes_current, 0);
    EXPECT_EQ(Zolt::player_tier2Owned, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Zolt::player_tier3Owned, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Zolt::player_tier4Owned, (std::array<int, 7>{0, 0, 0, 0, 0, 0, 0}));
    // Index 5 is px5, the one exception: it comes back as offered.
    EXPECT_EQ(Zolt::player_tier5Owned, (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(Zolt::volMus);
    EXPECT_FALSE(Zolt::camShake);
    EXPECT_EQ(Zolt::controllerAlpha, 0.0f);
    EXPECT_EQ(Zolt::controllerSize, 0.0f);
    EXPECT_EQ(Zolt::game_dif_counter, 0);
    EXPECT_EQ(Zolt::game_diff, 0);
    // Not part of the snapshot, so both vehicles are still owned after the load.
    EXPECT_EQ(Zolt::player_tier1Owned, (std::array<int, 2>{2, 2}));
    EXPECT_TRUE(m_store->entries().empty()); // a load writes nothing
}

TEST_F(SavedProgress, Px5IsOfferedUnlessStoredAsSomethingElse) {
    struct Case {
        std::optional<int> stored;
        int loaded;
    };
    // Absent and 0 both load as 1, and any other number is taken as it stands, even -1. Storing 0
    // is therefore no way to keep px5 closed.
    for (const Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{-1, -1}}) {
        auto store = PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        if (c.stored) store->setInt("player_tier5Owned5", *c.stored);
        store->setInt("player_tier5Owned4", 0); // its neighbour gets no such help
        Zolt::loadALLtheThings();
        // -99 appears just in the failure text and marks the case with no stored value.
        EXPECT_EQ(Zolt::player_tier5Owned[5], c.loaded) << (c.stored ? *c.stored : -99);
        EXPECT_EQ(Zolt::player_tier5Owned[4], 0);
    }
    // The last store of the loop is already gone at this point, so the fixture's own is bound
    // again.
    engine::bindPrefs(m_store.get());
}

TEST_F(SavedProgress, SwitchesAreOnOnlyWhenStoredAsExactlyOne) {
    struct Case {
        const char* form;
        // A plain function pointer is enough, because the lambdas below capture nothing. Each
        // writes its form under the key it is given, so one table serves both switches.
        void (*store)(PrefsStore&, const std::string&);
        bool on;
    };
    // The test is for equality with the int 1, not for being non-zero: 2 and -1 count as off. A
    // float 1 or a text "1" is of another type and counts as off too.
    const Case cases[] = {
        {"absent", [](PrefsStore&, const std::string&) {}, false},
        {"int 1", [](PrefsStore& s, const std::string& k) { s.setInt(k, 1); }, true},
        {"int 0", [](PrefsStore& s, const std::string& k) { s.setInt(k, 0); }, false},
        {"int 2", [](PrefsStore& s, const std::string& k) { s.setInt(k, 2); }, false},
        {"int -1", [](PrefsStore& s, const std::string& k) { s.setInt(k, -1); }, false},
        {"float 1", [](PrefsStore& s, const std::string& k) { s.setFloat(k, 1.0f); }, false},
        {"text 1", [](PrefsStore& s, const std::string& k) { s.setString(k, "1"); }, false},
    };
    for (const Case& c : cases) {
        auto store = PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        c.store(*store, "volMus");
        c.store(*store, "camShake");
        // Starts from the wrong value, so the load has to write the field for the check to pass.
        Zolt::volMus = !c.on;
        Zolt::camShake = !c.on;
        Zolt::loadALLtheThings();
        EXPECT_EQ(Zolt::volMus, c.on) << c.form;
        EXPECT_EQ(Zolt::camShake, c.on) << c.form;
    }
    engine::bindPrefs(m_store.get());
}

TEST_F(SavedProgress, TheFirstRunMarkerBecomesDurableWithTheNextSave) {
    test_support::TempDir dir;
    std::ostringstream err;
    {
        auto onDisk = PrefsStore::open(dir / "prefs.db", err);
        engine::bindPrefs(onDisk.get());
        // The marker is not part of the snapshot. It reaches the file because the save below
        // flushes everything waiting in the bound store, not just its own keys.
        onDisk->setInt("firstRun", 1);
        Zolt::playerVehicle = "h1";
        Zolt::saveALLtheThings();
        // Has to come before the closing brace, where onDisk is destroyed.
        engine::bindPrefs(m_store.get());
    }
    auto reopened = PrefsStore::open(dir / "prefs.db", err);
    EXPECT_EQ(reopened->getInt("firstRun"), 1);
    EXPECT_EQ(reopened->getString("playerVehicle"), "h1");
    // The 44 keys of the snapshot and the marker.
    EXPECT_EQ(reopened->entries().size(), 45u);
    EXPECT_EQ(err.str(), "");
}

namespace {

std::string fixture(const char* name) {
    return test_support::readBytes(std::filesystem::path(ZOLT_SOURCE_DIR) / "tests/state/fixtures" / name);
}

// Each row of a store file as SQLite holds it: key, type tag, SQLite's own type of the value, value.
std::vector<std::string> rawRows(const std::filesystem::path& file) {
    // Reads the file with SQLite directly and not through PrefsStore, so a mistake made alike in
    // writing and reading cannot cancel itself out.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Read-only, so a missing file is not created. A failed open gives an empty list, and the
    // caller must check the size, or two failures would look like two equal files.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT key || '|' || type || '|' || typeof(value) || '|' || quote(value) FROM prefs ORDER BY key;",
            [](void* out, int, char** values, char**) {
                // Joining with || gives NULL as soon as one part is NULL, and SQLite passes that
                // as a null pointer, from which a string cannot be built.
                static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
                // Any other value would make SQLite stop after this row.
                return 0;
            },
            &rows, nullptr);
    }
    // Also needed after a failed open, which may still hand back a handle; closing a null one does
    // nothing.
    sqlite3_close(db);
    return rows;
}

} // namespace

// stored_progress.db was written by the save code of before the field table, with a changed
// value in every saved key and the first-run marker; stored_progress_fields.txt is what the load
// code of the same age read back from it.
TEST_F(SavedProgress, AStoreWrittenByTheEarlierCodeLoadsUnchangedAndSavesTheSameRows) {
    test_support::TempDir dir;
    const auto old = dir / "old.db";
    // Works on a copy, so opening the store cannot touch the fixture in the source tree.
    test_support::writeBytes(old, fixture("stored_progress.db"));
    std::ostringstream err;
    auto onDisk = PrefsStore::open(old, err);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(err.str(), "");
    engine::bindPrefs(onDisk.get());
    Zolt::loadALLtheThings();
    std::string loaded;
    // One line per field, name and value with a tab between, which must match the text fixture
    // byte for byte, including the order of the fields.
    for (const auto& [name, value] : zoltFieldTexts()) loaded += name + "\t" + value + "\n";
    EXPECT_EQ(loaded, fixture("stored_progress_fields.txt"));
    // Closed before the bytes are compared, so anything the store might still write on closing is
    // included.
    onDisk.reset();
    EXPECT_EQ(test_support::readBytes(old), fixture("stored_progress.db")); // loading writes nothing

    // Saved again by today's code: the same keys, type tags, SQLite types and values.
    const auto now = dir / "now.db";
    // A new file, so every row in it comes from this one save and none is left over from the old
    // store.
    auto fresh = PrefsStore::open(now, err);
    engine::bindPrefs(fresh.get());
    Zolt::saveALLtheThings();
    fresh.reset();
    engine::bindPrefs(m_store.get());
    std::vector<std::string> expected = rawRows(old);
    // Guards the comparison below, which would also hold if neither file could be read.
    ASSERT_EQ(expected.size(), 45u);
    // The old file holds the first-run marker, but saveALLtheThings does not write that key, so
    // the other 44 rows remain to be compared.
    std::erase_if(expected, [](const std::string& row) { return row.starts_with("firstRun|"); });
    EXPECT_EQ(rawRows(now), expected);
}
