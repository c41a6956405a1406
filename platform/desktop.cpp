#include "platform/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/input.hpp"
#include "platform/sdl_input.hpp"
#include "platform/window.hpp"

namespace engine {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// SDL's drivers that draw nowhere a person could see.
bool invisibleDriver(const char* name)
{
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

} // namespace

float frameSeconds(float elapsed, float planned)
{
    planned = std::max(planned, 0.f);
    return std::clamp(elapsed - planned, 0.f, 0.1f) + planned;
}

float FrameClock::next(float elapsed, bool sceneLoaded, float prepared)
{
    const bool covered = sceneLoaded || m_sceneFirstFrame;
    m_sceneFirstFrame = sceneLoaded;
    return frameSeconds(elapsed, covered ? elapsed : prepared);
}

std::unique_ptr<Desktop> Desktop::open(int width, int height, std::ostream& err)
{
    if (SDL_Init(kSubsystems) != 0) {
        err << "no display to open a window on (" << SDL_GetError() << ")\n";
        return nullptr;
    }
    // With no X11 or Wayland display SDL quietly takes its offscreen driver, and the game would run
    // in a window nobody sees. Only a driver asked for by name (SDL_VIDEODRIVER) is taken as meant.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (invisibleDriver(driver) && !(asked && *asked)) {
        err << "no display to open a window on (SDL found only its '" << driver << "' video driver)\n";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<Desktop> d(new Desktop());
    d->m_window = Window::create(width, height, false, err);
    if (!d->m_window) {
        SDL_Quit();
        return nullptr;
    }
    d->m_view = std::make_unique<GlView>();
    d->m_view->prepareShadersSoon();
    return d;
}

Desktop::~Desktop()
{
    m_view.reset();   // its GL objects go while the context still exists
    m_window.reset();
    SDL_Quit();
}

float Desktop::pumpEvents(Engine& e)
{
    if (!m_events) m_events = std::make_unique<SdlFrameEvents>();
    m_events->beginFrame(e.input());
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) e.quit();
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) m_window->toggleFullscreen();
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            e.setScreenSize(ev.window.data1, ev.window.data2);
        m_events->feed(ev, e.input());
    }
    const auto now = std::chrono::steady_clock::now();
    const bool loaded = e.takeSceneLoaded();
    const float prepared = m_view->takePreparedSeconds();
    // The first frame has no frame before it: it counts as one at 60 frames a second, whatever the
    // launch loaded before it (the start-up splash then shows for its whole second).
    const float dt = m_lastFrame ? m_clock.next(std::chrono::duration<float>(now - *m_lastFrame).count(), loaded, prepared)
                                 : 1.f / 60.f;
    m_lastFrame = now;
    return dt;
}

void Desktop::present() { m_window->swap(); }

} // namespace engine
