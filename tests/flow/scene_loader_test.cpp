/*
 * Drives scene changes and music through one start scene whose single object holds the loader, the
 * music manager and their audio source. LoadLevel fades a cover in, shows its lines, switches the
 * scene and lifts the cover a little later, while the old music sinks and the new scene's track
 * starts. Going from postRun to RRG skips the cover and leaves the music alone. That object
 * survives the switches, so the tests keep pointers to it from set-up and check its state between
 * short runs of frames.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "flow/flow_components.hpp"
#include "flow/music_manager.hpp"
#include "flow/scene_loader.hpp"
#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/gui.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "../support/engine_fixture.hpp"

namespace {

// The sound itself doesn't matter; the clip only has to exist and carry its name.
std::shared_ptr<engine::AudioClip> tone(std::string_view name)
{
    auto c = std::make_shared<engine::AudioClip>();
    c->name = std::string(name);
    c->sampleRate = 22050;
    c->samples.assign(22050 * 4, 1000);
    return c;
}

class LoaderTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerFlowComponents(eng->registry());
        eng->resources().addClipProvider([](std::string_view p) {
            return p.starts_with("music/") ? tone(p) : nullptr;
        });
        writeScene("start", R"({"objects": [{"name": "SceneLoader", "components": [
            {"type": "AudioSource", "volume": 0.8, "loop": true},
            {"type": "SceneLoader"},
            {"type": "MusicManager", "menuMusic": "music/menu", "rewardMusic": "music/reward",
             "battleMusic": ["music/battle"]}]}]})");
        for (const char* s : {"menu", "postRun", "RRG", "TDM_mars"}) writeScene(s, R"({"objects": []})");
        // The scene files, component types and clip provider must be ready before this load. One
        // frame then runs before the pointers are taken.
        eng->loadSceneNow("start");
        frames(1);
        loaderObject = eng->scene().find("SceneLoader");
        loader = loaderObject->getComponent<SceneLoader>();
        music = loaderObject->getComponent<MusicManager>();
        source = loaderObject->getComponent<engine::AudioSource>();
    }
    // Runs until the scene switches; returns the seconds it took.
    double runUntilScene(const std::string& name, double limit = 3)
    {
        const double t0 = eng->time().time;
        while (eng->sceneName() != name && eng->time().time - t0 < limit) frames(1);
        // If the scene never comes, this is roughly the limit, so a caller that depends on the
        // switch must check the name or the time.
        return eng->time().time - t0;
    }
    engine::GameObject* loaderObject = nullptr;
    SceneLoader* loader = nullptr;
    MusicManager* music = nullptr;
    engine::AudioSource* source = nullptr;
};

} // namespace

TEST_F(LoaderTest, CoverFadesInShowsTwoLinesThenLoadsAndClears)
{
    loader->LoadLevel("menu");
    EXPECT_EQ(loader->prevLVL, "menu");
    // About five of the ten fade steps, so alpha should be near 0.5; the wide bounds allow for a
    // step falling in a neighbouring frame.
    run(0.1);
    EXPECT_GT(loader->generalAlpha, 0.3f);
    EXPECT_LT(loader->generalAlpha, 0.7f);
    EXPECT_TRUE(eng->gui().showsText("LOADING"));
    run(0.12); // ten steps of 0.02 s: opaque
    EXPECT_FLOAT_EQ(loader->generalAlpha, 1.0f);
    EXPECT_TRUE(loader->showingLines);

    const double took = runUntilScene("menu");
    EXPECT_NEAR(took, 0.08, 0.04); // the two lines come 0.05 s apart
    // megaString holds one entry per line: two different lines from the pool, then "ready!".
    std::istringstream lines(loader->megaString);
    std::string a, b, ready;
    std::getline(lines, a);
    std::getline(lines, b);
    std::getline(lines, ready);
    EXPECT_NE(a, b);
    EXPECT_EQ(ready, "ready!");
    const std::set<std::string> pool(loader->lines.begin(), loader->lines.end());
    EXPECT_TRUE(pool.count(a) && pool.count(b));
    // A set drops duplicates, so 8 also shows that at least eight different lines exist.
    EXPECT_EQ(pool.size(), 8u);

    // 0.25 s is short of the 0.3 s and the next 0.1 s passes it, which pins the moment the cover
    // lifts from both sides.
    run(0.25); // the cover stays until 0.3 s after the switch
    EXPECT_FLOAT_EQ(loader->generalAlpha, 1.0f);
    run(0.1);
    EXPECT_EQ(loader->generalAlpha, 0.f);
    EXPECT_EQ(loader->megaString, "");
    EXPECT_FALSE(eng->gui().showsText("LOADING"));
    EXPECT_NE(eng->scene().find("SceneLoader"), nullptr); // the loader survived the switch
}

// While the cover is opaque the world under it is not drawn, but for the new scene's first frame,
// whose drawing puts its meshes and pictures up before the cover lifts.
TEST_F(LoaderTest, AnOpaqueCoverSparesDrawingTheWorldButForTheNewScenesFirstFrame)
{
    // Counts the calls to draw the world and draws nothing itself.
    struct CountingView : engine::View {
        int worlds = 0;
        void renderWorld(engine::Scene&, int, int) override { ++worlds; }
        void renderGui(engine::Gui&, int, int) override {}
    } view;
    eng->setView(&view);
    loader->LoadLevel("menu");
    int fadingHidden = 0, opaqueDrawn = 0, menuFrames = 0;
    bool firstMenuFrameDrawn = false, lastFrameDrawn = false;
    for (int i = 0; i < 120; ++i) {
        // Taken before the frame, since the switch happens inside one. The frame that switches
        // still counts as the old scene, and the next one is the menu's first.
        const bool inMenu = eng->sceneName() == "menu";
        const int before = view.worlds;
        frames(1);
        // The count grew during this frame, so the world was drawn in it.
        const bool drawn = view.worlds > before;
        if (inMenu && ++menuFrames == 1) firstMenuFrameDrawn = drawn;
        if (loader->generalAlpha > 0 && loader->generalAlpha < 1.0f && !drawn) ++fadingHidden; // it shows through
        if (loader->generalAlpha >= 1.0f) opaqueDrawn += drawn;
        if (inMenu && loader->generalAlpha == 0) {
            lastFrameDrawn = drawn;
            break;
        }
    }
    // The view is a local of this test, so the engine must let go of it before it goes out of
    // scope.
    eng->setView(nullptr);
    EXPECT_EQ(fadingHidden, 0);
    EXPECT_TRUE(firstMenuFrameDrawn);
    EXPECT_EQ(opaqueDrawn, 1); // that first frame alone
    EXPECT_TRUE(lastFrameDrawn); // the frame the cover leaves shows the world again
    EXPECT_GT(menuFrames, 10);
}

// Collects the text of six covers and expects more than one version. If the 56 ordered pairs from
// eight lines are equally likely, six equal covers in a row have a chance of 1 in 56 to the fifth
// power.
TEST_F(LoaderTest, EachCoverShufflesThePoolAfresh)
{
    std::set<std::string> firstPairs;
    for (int i = 0; i < 6; ++i) {
        // The target alternates because runUntilScene returns at once when the scene is already
        // showing.
        loader->LoadLevel(i % 2 ? "menu" : "postRun");
        runUntilScene(i % 2 ? "menu" : "postRun");
        // Read right after the switch, before the cover lifts and empties the text. The run below
        // lets it lift before the next request.
        firstPairs.insert(loader->megaString);
        run(0.4);
    }
    EXPECT_GT(firstPairs.size(), 1u);
}

TEST_F(LoaderTest, PostRunToRRGSwitchesAtOnceAndKeepsTheRewardMusic)
{
    loader->LoadLevel("postRun");
    runUntilScene("postRun");
    // Lets the cover lift, so that an alpha of 0 later on shows RRG brought up none of its own.
    run(0.5);
    ASSERT_TRUE(source->isPlaying());
    const auto rewardClip = source->clip();
    EXPECT_EQ(rewardClip, music->rewardMusic);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);

    loader->LoadLevel("RRG");
    EXPECT_EQ(loader->prevLVL, "RRG");
    // One frame is enough, as no fade comes first.
    frames(1);
    EXPECT_EQ(eng->sceneName(), "RRG");
    EXPECT_EQ(loader->generalAlpha, 0.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), rewardClip);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);

    // "menu" → "RRG" (the daily reward) goes through the cover and restarts the reward music.
    loader->LoadLevel("menu");
    runUntilScene("menu");
    run(0.4);
    EXPECT_EQ(source->clip(), music->menuMusic);
    loader->LoadLevel("RRG");
    // Long enough for a few fade steps: a volume under 0.8 shows the music is being lowered this
    // time.
    run(0.05);
    EXPECT_LT(source->volume(), 0.8f);
    runUntilScene("RRG");
    EXPECT_EQ(source->clip(), music->rewardMusic);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(LoaderTest, MusicFadesOnScaledTimeAndBattleMusicSinks)
{
    music->SetMusic(0);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(music->maxVolume, 0.8f);

    music->LowerMusic(); // a tenth less every 0.01 s until below 0.1
    run(0.1);
    // Ten steps leave 0.8 * 0.9^10, about 0.279. The tolerance of 0.02 is less than one step
    // either way.
    EXPECT_NEAR(source->volume(), 0.8f * std::pow(0.9f, 10), 0.02f);
    // 0.8 * 0.9^n first falls below 0.1 at n = 20, about 0.2 s after the start, so 0.3 s in total
    // is enough for the music to stop.
    run(0.2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(source->volume(), 0.1f);

    music->SetMusic(2);
    EXPECT_EQ(source->clip(), music->battleMusic.front());
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    // Battle music holds 0.6 for about eight seconds, then sinks to 0.8 * 0.4 = 0.32.
    run(7.9);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    run(1.0);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f * 0.4f);

    // A scene change while the battle music still sinks: the first fade step stops the sinking.
    music->SetMusic(2);
    // Just after the eight seconds, while the sinking is still repeating.
    run(8.15);
    EXPECT_TRUE(music->isInvoking("lowerVolForBattle"));
    music->LowerMusic();
    run(0.02);
    EXPECT_FALSE(music->isInvoking("lowerVolForBattle"));

    // The pause holds the fade still.
    music->SetMusic(0);
    music->LowerMusic();
    // With game time stopped, a second of frames must not take a single fade step, though 0.3 s is
    // enough to silence the music otherwise.
    eng->time().timeScale = 0;
    run(1.0);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    eng->time().timeScale = 1;
}

TEST_F(LoaderTest, MusicOffMeansNoMusicAnywhere)
{
    // The setting must hold both for a direct request and for the one that comes with a scene
    // change.
    Zolt::volMus = false;
    music->SetMusic(0);
    EXPECT_FALSE(source->isPlaying());
    loader->LoadLevel("TDM_mars");
    runUntilScene("TDM_mars");
    EXPECT_FALSE(source->isPlaying());
}
