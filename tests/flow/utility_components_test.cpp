/*
 * Runs the small scene helpers inside a real engine and checks what they leave behind. The fixture
 * registers the components, then a test writes a scene as JSON, loads it, steps time with frames
 * or run, and reads the scene, the resource cache or the audio source. Time bounds are taken a
 * little before and after the expected moment, so the step sizes matter to the results.
 */
#include <gtest/gtest.h>

#include "flow/flow_components.hpp"
#include "flow/utility_components.hpp"
#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/renderer.hpp"
#include "platform/resources.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class UtilityTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        registerFlowComponents(eng->registry());
        eng->registry().add<engine::Renderer>("TestRenderer");
        // Any clip path yields the same 441000 loud samples. The length keeps playback going
        // beyond the four or so seconds of the fade test, so a stopped source there means the fade
        // stopped it.
        eng->resources().addClipProvider([](std::string_view p) {
            auto c = std::make_shared<engine::AudioClip>();
            c->name = std::string(p);
            c->samples.assign(22050 * 20, 500);
            return c;
        });
    }
};

} // namespace

TEST_F(UtilityTest, TheFirstCleanerStaysAndACopyFromAReloadedSceneGoes)
{
    writeScene("a", R"({"objects": [{"name": "cleaner", "components": [{"type": "autoCleaner"}]}]})");
    eng->loadSceneNow("a");
    frames(1);
    auto* first = eng->scene().find("cleaner")->getComponent<autoCleaner>();
    // The reload brings a second cleaner from the scene file; three frames give it time to load
    // and remove itself. Comparing pointers proves that the survivor is the old object, not an
    // equal new one.
    eng->loadScene("a");
    frames(3);
    const auto cleaners = eng->scene().findObjectsOfType<autoCleaner>();
    ASSERT_EQ(cleaners.size(), 1u);
    EXPECT_EQ(cleaners[0], first);
    EXPECT_TRUE(first->isInvoking("clean"));

    // Unreferenced resources go at the next clean.
    { auto clip = eng->resources().clip("sfx/temporary"); }
    // The handle died with its block, so the cache alone still holds the clip.
    EXPECT_EQ(eng->resources().cachedCount(), 1u);
    run(0.55);
    EXPECT_EQ(eng->resources().cachedCount(), 0u);
}

TEST_F(UtilityTest, SelfDestroyHiderAndAntiFog)
{
    writeScene("b", R"({"settings": {"fog": true}, "objects": [
        {"name": "spark", "components": [{"type": "selfDestroy", "timeToDie": 0.5}]},
        {"name": "marker", "components": [{"type": "TestRenderer"}, {"type": "Hider"}]},
        {"name": "clear", "components": [{"type": "antiFog"}]}]})");
    eng->loadSceneNow("b");
    // Checked before a frame runs: loading alone must already have switched off the fog that the
    // scene's settings ask for.
    EXPECT_FALSE(eng->fogEnabled);
    frames(1);
    auto* marker = eng->scene().find("marker");
    EXPECT_FALSE(marker->getComponent<engine::Renderer>()->enabled());
    EXPECT_TRUE(marker->activeInHierarchy());
    // The spark lives 0.5 s: it is looked for shortly after 0.4 s and again shortly after 0.6 s.
    run(0.4);
    EXPECT_NE(eng->scene().find("spark"), nullptr);
    run(0.2);
    EXPECT_EQ(eng->scene().find("spark"), nullptr);
}

TEST_F(UtilityTest, MiniFadeOutHoldsThreeSecondsThenStepsToSilence)
{
    writeScene("c", R"({"objects": [{"name": "boom", "components": [
        {"type": "AudioSource", "clip": "sfx/boom", "volume": 1.0, "playOnAwake": true},
        {"type": "SFX_miniFadeOut"}]}]})");
    eng->loadSceneNow("c");
    auto* source = eng->scene().find("boom")->getComponent<engine::AudioSource>();
    run(2.95);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_TRUE(source->isPlaying());
    // Now at 3.45 s, 0.45 s into the fade, the volume is near half; by 4.15 s the source has
    // stopped.
    run(0.5);
    EXPECT_LT(source->volume(), 0.6f);
    EXPECT_GT(source->volume(), 0.3f);
    run(0.7);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LE(source->volume(), 0.05f);
}
