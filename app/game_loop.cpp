// The program's frame loop, in a window or headless.
#include "app/game_loop.hpp"

#include <algorithm>
#include <csignal>
#include <future>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "battle/match_rules.hpp"
#include "flow/splash.hpp"
#include "platform/asset_root.hpp"
#include "platform/audio_device.hpp"
#include "platform/desktop.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/screenshot.hpp"
#include "platform/virtual_pad.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace {

const char* const kHeadlessHint = "  Run it headless instead, for example:\n"
                                  "    zolt --headless --seconds 5\n"
                                  "  or with screenshots through the offscreen renderer:\n"
                                  "    zolt --headless --script tests/e2e/loading_cover.zs --screenshot-dir shots\n";

// The GL side of a run: the desktop's window, or an offscreen surface made for the first
// screenshot of a headless run.
struct Screen {
    std::unique_ptr<engine::Desktop> desktop;
    std::unique_ptr<engine::Window> offscreen;
    std::unique_ptr<engine::GlView> offscreenView;
};

bool makeOffscreen(Screen& s, engine::Engine& e, std::string& error)
{
    // A resized screen gets a new surface of its size.
    if (s.offscreen && s.offscreen->size() == glm::ivec2(e.screenWidth(), e.screenHeight())) return true;
    s.offscreenView.reset();
    s.offscreen.reset();
    std::ostringstream why;
    s.offscreen = engine::Window::create(e.screenWidth(), e.screenHeight(), true, why);
    if (!s.offscreen) {
        error = "no offscreen GL renderer is available here: " + why.str();
        return false;
    }
    s.offscreenView = std::make_unique<engine::GlView>();
    return true;
}

bool takeScreenshot(Screen& s, engine::Engine& e, const std::filesystem::path& dir, const std::string& name,
                    std::string& error)
{
    if (!s.desktop) {
        if (!makeOffscreen(s, e, error)) return false;
        s.offscreen->makeCurrent();
        s.offscreenView->renderWorld(e.scene(), e.screenWidth(), e.screenHeight());
        s.offscreenView->renderGui(e.gui(), e.screenWidth(), e.screenHeight());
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

// A headless run has no window for SDL to turn SIGINT and SIGTERM into a close, so the game
// catches them itself and quits at the end of the frame, as a closed window does: the run ends
// through its ordinary shutdown (and a sanitized build still checks for leaks).
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void onStopSignal(int) { g_stopSignal = 1; }

// A seed nobody chose: two launches of the game differ (the dump shows it, to replay the run).
uint64_t freshSeed()
{
    std::random_device rd;
    return uint64_t(rd()) << 32 | uint64_t(rd());
}

} // namespace

int runGame(const Options& o)
{
    // Everything the command line names is checked before the progress file is touched.
    std::optional<Script> script;
    if (o.script) {
        std::string error;
        script = Script::load(*o.script, error);
        if (!script) {
            std::cerr << "zolt: " << error << "\n";
            return 2;
        }
    }

    engine::Engine e({engine::assetRoot(), o.width, o.height, o.seed ? *o.seed : freshSeed()});
    setupGame(e, GameSettings{o.autopilot});
    // A given start time makes the clock run on the game's own time, so a headless run replays.
    if (o.clock) e.clock().startAt(*engine::LocalClock::parse(*o.clock), e.time().unscaledTime);
    const std::string first = o.scene.empty() ? kStartScene : o.scene;
    if (!e.sceneExists(first)) {
        static const char* const kScenes[] = {"start",     "menu",      "postRun",  "RRG",       "TDM_mars",
                                              "DOM_mars",  "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres"};
        if (std::ranges::find(kScenes, first) != std::end(kScenes))
            std::cerr << "zolt: the game's files are incomplete: the scene \"" << first << "\" should be at "
                      << e.scenePath(first).string() << "\n";
        else
            std::cerr << "zolt: unknown scene \"" << first << "\"; the scenes are: start, menu, postRun, RRG, "
                      << "TDM_mars, DOM_mars, PUSH_mars, TDM_ceres, DOM_ceres, PUSH_ceres\n";
        return 2;
    }
    if (o.target && !firstTargetOf(first)) {
        std::cerr << "zolt: --target is the target of a battle: name a battle scene with --scene, such as "
                     "--scene TDM_mars --target 5\n";
        return 2;
    }

    Screen screen;
    if (!o.headless) {
        // The sound device opens while SDL brings up the window and its GL: it needs neither.
        auto audio = std::async(std::launch::async | std::launch::deferred,
                                [] { return engine::AudioDevice::open(false, std::cerr); });
        std::ostringstream why;
        screen.desktop = engine::Desktop::open(o.width, o.height, why);
        if (!screen.desktop) {
            std::cerr << "zolt: " << why.str() << kHeadlessHint;
            return 1;
        }
        e.setView(&screen.desktop->view());
        e.setAudio(audio.get());
    }

    // The progress: a damaged file is moved aside and the game starts afresh.
    const auto prefsPath = o.prefsPath ? o.prefsPath : engine::defaultPrefsPath();
    if (!prefsPath) {
        std::cerr << "zolt: " << engine::kNoDefaultPrefsPath << "\n";
        e.setView(nullptr);
        return 1;
    }
    auto store = engine::PrefsStore::open(*prefsPath, std::cerr);
    if (!store) {
        std::cerr << "zolt: cannot open the progress file " << *prefsPath << "\n";
        e.setView(nullptr);
        return 1;
    }
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    // A battle started from the command line gets its target as the battle set-up gives it.
    if (const auto firstTarget = firstTargetOf(first)) Zolt::gameScoreTarget = o.target.value_or(*firstTarget);

    int exitCode = 0;
    Script::Status status = Script::Status::Running;
    Script::Host host;
    host.out = &std::cout;
    host.err = &std::cerr;
    host.dumpClock = o.clock.has_value();
    host.screenshot = [&](const std::string& name, std::string& error) {
        return takeScreenshot(screen, e, o.screenshotDir, name, error);
    };
    // Made after the window, so it is pulled out before SDL closes.
    std::unique_ptr<engine::VirtualPad> pad;
    if (screen.desktop) host.pad = (pad = std::make_unique<engine::VirtualPad>()).get();
    if (!screen.desktop) {
        // Nothing headless is shown but the screenshots; the controls are still recorded, so
        // `press`, `where`, `expect text` and the dumps read them as ever.
        if (!script || !script->takesScreenshots()) e.gui().setDrawing(false);
        host.resize = [&e](int width, int height) { e.setScreenSize(width, height); };
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }
    try {
        launchGame(e, first);
        const float frameDt = 1.0f / 60.0f;
        for (;;) {
            e.input().beginFrame();
            const float dt = screen.desktop ? screen.desktop->pumpEvents(e) : frameDt;
            if (script && (status = script->tick(e, host)) != Script::Status::Running) break;
            e.frame(dt);
            if (script && (status = script->afterFrame(e, host)) == Script::Status::Failed) break;
            if (screen.desktop) screen.desktop->present();
            if (g_stopSignal) e.quit();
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
    e.setView(nullptr);
    return exitCode;
}
