// The program's frame loop, in a window or headless.
#include "app/game_loop.hpp"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "platform/audio_device.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/screenshot.hpp"
#include "platform/sdl_input.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace {

constexpr const char* kStartScene = "start";

std::filesystem::path assetRoot()
{
    if (const char* env = std::getenv("ZOLT_ASSETS"); env && *env) return env;
    return ZOLT_DATA_DIR;
}

// The GL side of a run: a window (or an offscreen surface made for the first screenshot)
// and the view that draws into it.
struct Screen {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view;
};

bool makeOffscreen(Screen& s, engine::Engine& e, std::string& error)
{
    if (s.window) return true;
    std::ostringstream why;
    s.window = engine::Window::create(e.screenWidth(), e.screenHeight(), true, why);
    if (!s.window) {
        error = "no offscreen GL renderer is available here: " + why.str();
        return false;
    }
    s.view = std::make_unique<engine::GlView>();
    return true;
}

bool takeScreenshot(Screen& s, engine::Engine& e, bool headless, const std::filesystem::path& dir,
                    const std::string& name, std::string& error)
{
    if (headless) {
        if (!makeOffscreen(s, e, error)) return false;
        s.window->makeCurrent();
        s.view->renderWorld(e.scene(), e.screenWidth(), e.screenHeight());
        s.view->renderGui(e.gui(), e.screenWidth(), e.screenHeight());
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto file = dir / (name + ".png");
    std::ostringstream why;
    if (!engine::saveScreenshot(file, e.screenWidth(), e.screenHeight(), why)) {
        error = "screenshot " + file.string() + " failed: " + why.str();
        return false;
    }
    return true;
}

} // namespace

int runGame(const Options& o)
{
    // Progress first: a damaged file is moved aside and the game starts afresh.
    const auto prefsPath = o.prefsPath ? o.prefsPath : engine::defaultPrefsPath();
    if (!prefsPath) {
        std::cerr << "zolt: " << engine::kNoDefaultPrefsPath << "\n";
        return 1;
    }
    auto store = engine::PrefsStore::open(*prefsPath, std::cerr);
    if (!store) {
        std::cerr << "zolt: cannot open the progress file " << *prefsPath << "\n";
        return 1;
    }
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();

    std::optional<Script> script;
    if (o.script) {
        std::string error;
        script = Script::load(*o.script, error);
        if (!script) {
            std::cerr << "zolt: " << error << "\n";
            return 2;
        }
    }

    engine::Engine e({assetRoot(), o.width, o.height, o.seed});
    setupGame(e);
    const std::string first = o.scene.empty() ? kStartScene : o.scene;
    if (!e.sceneExists(first)) {
        std::cerr << "zolt: unknown scene \"" << first << "\"; the scenes are: start, menu, postRun, RRG, "
                  << "TDM_mars, DOM_mars, PUSH_mars, TDM_ceres, DOM_ceres, PUSH_ceres\n";
        return 2;
    }

    Screen screen;
    if (!o.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            std::cerr << "zolt: no display to open a window on (" << SDL_GetError() << ").\n"
                      << "  Run it headless instead, for example:\n"
                      << "    zolt --headless --seconds 5\n"
                      << "  or with screenshots through the offscreen renderer:\n"
                      << "    zolt --headless --script tests/e2e/loading_cover.zs --screenshot-dir shots\n";
            return 1;
        }
        screen.window = engine::Window::create(o.width, o.height, false, std::cerr);
        if (!screen.window) {
            std::cerr << "zolt: no window could be opened; run it headless: zolt --headless --seconds 5\n";
            SDL_Quit();
            return 1;
        }
        screen.view = std::make_unique<engine::GlView>();
        e.setView(screen.view.get());
        e.setAudio(engine::AudioDevice::open(false, std::cerr));
    }

    try {
        e.loadSceneNow(first);
    } catch (const engine::SceneError& err) {
        std::cerr << "zolt: " << err.what() << "\n";
        return 1;
    }

    Script::Host host;
    host.out = &std::cout;
    host.err = &std::cerr;
    host.screenshot = [&](const std::string& name, std::string& error) {
        return takeScreenshot(screen, e, o.headless, o.screenshotDir, name, error);
    };

    int exitCode = 0;
    Script::Status status = Script::Status::Running;
    const double frameDt = 1.0 / 60.0;
    auto last = std::chrono::steady_clock::now();
    try {
        for (;;) {
            e.input().beginFrame();
            float dt = float(frameDt);
            if (!o.headless) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                    if (ev.type == SDL_QUIT) e.quit();
                    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
                        screen.window->toggleFullscreen();
                    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        e.setScreenSize(ev.window.data1, ev.window.data2);
                    engine::feedSdlEvent(ev, e.input());
                }
                const auto now = std::chrono::steady_clock::now();
                // A long stall (a dragged window) counts as a tenth of a second at most.
                dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
                last = now;
            }
            if (script && (status = script->tick(e, host)) != Script::Status::Running) break;
            e.frame(dt);
            if (script && (status = script->afterFrame(e, host)) == Script::Status::Failed) break;
            if (!o.headless) screen.window->swap();
            if (e.quitRequested()) break;
            if (o.seconds && e.time().unscaledTime + 1e-9 >= *o.seconds) break;
        }
    } catch (const engine::SceneError& err) {
        std::cerr << "zolt: " << err.what() << "\n";
        exitCode = 1;
    }
    if (status == Script::Status::Failed) exitCode = 1;
    e.scene().clearAll();
    engine::bindPrefs(nullptr);
    screen.view.reset();
    screen.window.reset();
    if (!o.headless) SDL_Quit();
    return exitCode;
}
