// The desktop's event pump: SDL's events reach the engine as the game's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>

#include "platform/desktop.hpp"
#include "platform/input.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class DesktopTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // SDL's offscreen driver, asked for by name, is taken as meant (the game refuses it only when
        // SDL falls back to it for want of a display).
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::ostringstream why;
        desktop = engine::Desktop::open(320, 240, why);
        if (!desktop) GTEST_SKIP() << "no GL window here: " << why.str();
    }
    void TearDown() override
    {
        desktop.reset();
        EngineFixture::TearDown();
    }
    void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }

    std::unique_ptr<engine::Desktop> desktop;
};

} // namespace

TEST_F(DesktopTest, EventsReachTheEngineAndTheFirstFrameCountsAsASixtieth)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_w;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    push(key);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    push(resize);

    eng->input().beginFrame();
    EXPECT_FLOAT_EQ(desktop->pumpEvents(*eng), 1.f / 60.f);
    EXPECT_TRUE(eng->input().getKey("w"));
    EXPECT_EQ(eng->screenWidth(), 800);
    EXPECT_EQ(eng->screenHeight(), 600);
    EXPECT_FALSE(eng->quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    eng->input().beginFrame();
    const float dt = desktop->pumpEvents(*eng);
    EXPECT_GE(dt, 0.f);
    EXPECT_LE(dt, 0.1f);
    EXPECT_TRUE(eng->quitRequested());
}

// A stall is cut to a tenth of a second, but planned work (the shaders built behind the splash, a
// scene loaded behind the cover) counts in full, so the splash's second and the cover's time run
// while it is done, not after it.
TEST(FrameSeconds, CutsStallsButCountsPlannedWork)
{
    struct Case {
        float elapsed, planned, expected;
    };
    const Case cases[] = {
        {0.016f, 0.f, 0.016f}, // an ordinary frame
        {2.5f, 0.f, 0.1f},     // a dragged window: cut
        {1.45f, 1.4f, 1.45f},  // the planned work and a short frame
        {3.0f, 1.4f, 1.5f},    // the planned work and a stall: only the stall is cut
        {1.3f, 1.4f, 1.4f},    // a clock that read the work a little longer than the frame
        {0.02f, -1.f, 0.02f},  // a planned time that makes no sense counts as none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::frameSeconds(c.elapsed, c.planned), c.expected, 1e-6f)
            << "elapsed " << c.elapsed << ", planned " << c.planned;
}

// Between two frames: the stretch that loaded a scene and the one of that scene's first frame are
// counted whole, however long; every other stretch is cut, less what the shaders' preparation took.
TEST(FrameClock, CountsTheLoadAndTheNewScenesFirstFrameWhole)
{
    struct Step {
        float elapsed;
        bool loaded;
        float prepared, expected;
    };
    const Step steps[] = {
        {0.016f, false, 0.f, 0.016f}, {0.9f, false, 0.f, 0.1f},    // a stall is cut
        {1.5f, false, 1.4f, 1.5f},                                   // the shaders built in it count
        {0.4f, true, 0.f, 0.4f},                                     // the frame that loaded a scene
        {0.35f, false, 0.f, 0.35f},                                  // that scene's first frame
        {0.3f, false, 0.f, 0.1f},                                    // then stalls are cut again
        {0.2f, true, 0.f, 0.2f},    {0.25f, true, 0.f, 0.25f},       // a scene loaded straight after another
        {0.2f, false, 0.f, 0.2f},   {0.2f, false, 0.f, 0.1f},
    };
    engine::FrameClock clock;
    int i = 0;
    for (const Step& s : steps)
        EXPECT_NEAR(clock.next(s.elapsed, s.loaded, s.prepared), s.expected, 1e-6f) << "step " << i++;
}
