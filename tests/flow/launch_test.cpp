// A launch that names its scene goes through the same start-up as any other: the progress,
// the loader and its music, then straight on to the scene.
#include <gtest/gtest.h>

#include "flow/flow_components.hpp"
#include "flow/music_manager.hpp"
#include "flow/scene_loader.hpp"
#include "flow/splash.hpp"
#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/gui.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Builds a small game on disk: a start scene with the splash and the loader, and empty scenes to
// launch into. Tests set the store, call launchGame and look at the scene, Zolt and the loader's
// music.
class LaunchTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerFlowComponents(eng->registry());
        // Answers any name under "music/" with a made-up clip that carries that name, so a test
        // can tell which track is playing without real sound files.
        eng->resources().addClipProvider([](std::string_view p) -> std::shared_ptr<engine::AudioClip> {
            if (!p.starts_with("music/")) return nullptr;
            auto c = std::make_shared<engine::AudioClip>();
            c->name = std::string(p);
            c->sampleRate = 22050;
            c->samples.assign(22050 * 4, 1000);
            return c;
        });
        writeScene("start", R"({"objects": [
            {"name": "splash", "components": [{"type": "splash"}]},
            {"name": "SceneLoader", "components": [
                {"type": "AudioSource", "volume": 0.8, "loop": true},
                {"type": "SceneLoader"},
                {"type": "MusicManager", "menuMusic": "music/menu", "rewardMusic": "music/reward",
                 "battleMusic": ["music/battle"]}]}]})");
        // These scenes have no objects of their own, so a SceneLoader found in one of them must
        // have come along from the start scene.
        for (const char* s : {"menu", "postRun", "RRG", "TDM_mars"}) writeScene(s, R"({"objects": []})");
    }
    void TearDown() override
    {
        Zolt::resetToDefaults();
        EngineFixture::TearDown();
    }
    // Looked up on each call, because a test may rebuild the whole engine and an object pointer
    // kept from before would dangle.
    engine::GameObject* loaderObject() { return eng->scene().find("SceneLoader"); }
    engine::AudioSource* source() { return loaderObject()->getComponent<engine::AudioSource>(); }
    MusicManager* music() { return loaderObject()->getComponent<MusicManager>(); }
};

} // namespace

// Launches into each scene with saved progress and checks that everything is in place when
// launchGame returns, before a test frame has run.
TEST_F(LaunchTest, ANamedSceneShowsBeforeTheFirstFrameWithTheStoredProgressAndItsMusic)
{
    struct Case {
        const char* scene;
        const char* clip; // the music the scene's own request would start
        // The source starts at 0.8 in the scene; battle music plays lower, at 0.6.
        float volume;
    } cases[] = {
        {"menu", "music/menu", 0.8f},
        {"postRun", "music/reward", 0.8f},
        {"RRG", "music/reward", 0.8f}, // as through the cover, not straight from postRun
        {"TDM_mars", "music/battle", 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case needs a fresh engine and store. GoogleTest has already called SetUp once and
        // will call TearDown at the end, so tearing down first keeps the calls paired.
        TearDown();
        SetUp();
        // Marks the store as already used. Without it the launch writes the defaults over the
        // values below, as the next test shows.
        store->setInt("firstRun", 1);
        store->setInt("tris_current", 1234);
        store->setString("playerVehicle", "tn3");
        store->setInt("volMus", 1);

        launchGame(*eng, c.scene);
        EXPECT_EQ(eng->sceneName(), c.scene);
        EXPECT_EQ(eng->time().unscaledTime, 0.0) << "the start-up frame takes no game time";
        EXPECT_EQ(Zolt::tris_current, 1234);
        EXPECT_EQ(Zolt::playerVehicle, "tn3");
        EXPECT_EQ(store->getInt("tris_current"), 1234) << "the stored progress stays";

        ASSERT_NE(loaderObject(), nullptr) << "the loader survives into the scene";
        auto* loader = loaderObject()->getComponent<SceneLoader>();
        EXPECT_EQ(loader->prevLVL, c.scene);
        EXPECT_FLOAT_EQ(loader->generalAlpha, 0.f) << "no cover";
        ASSERT_TRUE(source()->isPlaying());
        ASSERT_NE(source()->clip(), nullptr);
        EXPECT_EQ(source()->clip()->name, c.clip);
        EXPECT_FLOAT_EQ(source()->volume(), c.volume);
        // One real frame, to catch a cover that would only appear once drawing starts.
        frames(1);
        EXPECT_FALSE(eng->gui().showsText("LOADING"));
    }
}

// The store has no firstRun entry here, so the launch fills it. The values are read from the
// store, not from Zolt, to prove they were written.
TEST_F(LaunchTest, AFirstRunStraightIntoABattleWritesTheDefaults)
{
    Zolt::tris_current = 55; // whatever the game held, the first run stores the defaults
    Zolt::resetToDefaults();
    launchGame(*eng, "TDM_mars");
    EXPECT_EQ(eng->sceneName(), "TDM_mars");
    EXPECT_EQ(store->getInt("tris_current"), 4000);
    EXPECT_EQ(store->getInt("hexes_current"), 2);
}

TEST_F(LaunchTest, TheLoaderBroughtAlongStillChangesScenesThroughTheCover)
{
    launchGame(*eng, "TDM_mars");
    auto* loader = loaderObject()->getComponent<SceneLoader>();
    run(0.5); // past the loader's own reset
    loader->LoadLevel("menu");
    // The fade is still under way at this point, and its text must already show.
    run(0.15);
    EXPECT_TRUE(eng->gui().showsText("LOADING"));
    // The limit of 60 frames ends the loop even if the switch never comes; the check after it then
    // fails.
    for (int i = 0; i < 60 && eng->sceneName() != "menu"; ++i) frames(1);
    EXPECT_EQ(eng->sceneName(), "menu");
    ASSERT_NE(loaderObject(), nullptr);
    EXPECT_EQ(source()->clip(), music()->menuMusic);
}

// Naming the start scene must not skip the splash: the launch stays on it, then moves to the menu
// by itself.
TEST_F(LaunchTest, TheStartUpSceneByNameIsAnOrdinaryLaunch)
{
    launchGame(*eng, kStartScene);
    EXPECT_EQ(eng->sceneName(), "start");
    frames(1);
    EXPECT_TRUE(eng->gui().showsText("LOADING"));
    // With the frame above this is still just under one second.
    run(0.9);
    EXPECT_EQ(eng->sceneName(), "start") << "the splash waits its second";
    for (int i = 0; i < 60 && eng->sceneName() != "menu"; ++i) frames(1);
    EXPECT_EQ(eng->sceneName(), "menu");
}

// With start.json gone there is no loader to bring along, and the named scene must load all the
// same.
TEST_F(LaunchTest, AnAssetFolderWithNoStartUpSceneLoadsTheNamedSceneItself)
{
    std::filesystem::remove(dir / "scenes" / "start.json");
    launchGame(*eng, "menu");
    EXPECT_EQ(eng->sceneName(), "menu");
}
