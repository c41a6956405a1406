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
