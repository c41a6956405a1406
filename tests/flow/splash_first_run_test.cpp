// The splash either saves the first-run defaults or loads the progress, and a first-run marker
// stored in an odd form must never make it overwrite progress with the defaults.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>

#include "flow/flow_components.hpp"
#include "state/zolt.hpp"
#include "tests/support/temp_dir.hpp"
#include "../support/engine_fixture.hpp"

namespace {

class SplashFirstRun : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerFlowComponents(eng->registry());
        writeScene("start", R"({"objects": [{"name": "splash", "components": [{"type": "splash"}]}]})");
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        Zolt::resetToDefaults();
    }
    // Starts the splash over `prefs`, which holds a played game's progress plus the marker.
    void startSplash(engine::PrefsStore& prefs)
    {
        prefs.setInt("tris_current", 1234);
        prefs.setString("playerVehicle", "tn3");
        engine::bindPrefs(&prefs);
        eng->loadSceneNow("start");
        frames(1);
    }
};

} // namespace

TEST_F(SplashFirstRun, OnlyAnAbsentOrZeroMarkerMeansAFirstRun)
{
    struct Case {
        const char* marker;
        std::function<void(engine::PrefsStore&)> store;
        bool firstRun;
    };
    const Case cases[] = {
        {"absent", [](engine::PrefsStore&) {}, true},
        {"int 0", [](engine::PrefsStore& s) { s.setInt("firstRun", 0); }, true},
        {"float 0", [](engine::PrefsStore& s) { s.setFloat("firstRun", 0.0f); }, true},
        {"text 0", [](engine::PrefsStore& s) { s.setString("firstRun", "0"); }, true},
        {"int 1", [](engine::PrefsStore& s) { s.setInt("firstRun", 1); }, false},
        {"int 7", [](engine::PrefsStore& s) { s.setInt("firstRun", 7); }, false},
        {"float 1", [](engine::PrefsStore& s) { s.setFloat("firstRun", 1.0f); }, false},
        {"float 2.5", [](engine::PrefsStore& s) { s.setFloat("firstRun", 2.5f); }, false},
        {"text 1", [](engine::PrefsStore& s) { s.setString("firstRun", "1"); }, false},
        {"text 1.0", [](engine::PrefsStore& s) { s.setString("firstRun", " 1.0"); }, false},
        {"text yes", [](engine::PrefsStore& s) { s.setString("firstRun", "yes"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Zolt::resetToDefaults();
        auto prefs = engine::PrefsStore::openInMemory();
        c.store(*prefs);
        startSplash(*prefs);
        EXPECT_EQ(Zolt::tris_current, c.firstRun ? 4000 : 1234);
        EXPECT_EQ(Zolt::playerVehicle, c.firstRun ? "" : "tn3");
        EXPECT_EQ(prefs->getInt("tris_current"), c.firstRun ? 4000 : 1234);
        engine::bindPrefs(store.get());
    }
}

TEST_F(SplashFirstRun, AMarkerRowOfUnknownFormStillKeepsTheProgress)
{
    // An int marker kept as a text by a hand edit: the row reads as absent to getInt, but it
    // is not absent, and the progress next to it must be loaded, not overwritten.
    test_support::TempDir dir;
    const auto file = dir / "prefs.db";
    {
        std::ostringstream err;
        auto prefs = engine::PrefsStore::open(file, err);
        prefs->setInt("tris_current", 1234);
        prefs->setString("playerVehicle", "tn3");
        prefs->flush();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('firstRun', 0, '1');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::ostringstream err;
    auto prefs = engine::PrefsStore::open(file, err);
    ASSERT_TRUE(prefs);
    EXPECT_NE(err.str().find("firstRun"), std::string::npos) << err.str();
    startSplash(*prefs);
    EXPECT_EQ(Zolt::tris_current, 1234);
    EXPECT_EQ(Zolt::playerVehicle, "tn3");
    engine::bindPrefs(store.get());
}
