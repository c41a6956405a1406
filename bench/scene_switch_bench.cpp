// Every change of scene a player meets, in the offscreen GL window at 1280×720, through the scene
// loader as the game asks for it: menu → each battle, battle → reward screen, reward screen →
// reward box, reward box → menu. The loader's cover fades in (0.2 s), shows its two lines
// (0.1 s), the next scene loads at the end of that frame, and the cover stays 0.3 s more; the
// reward screen's box comes at once, with no cover.
//
// Each frame runs on the game's fixed 1/60 s and is timed on the wall clock. The counters:
//   load_ms         the frame at whose end the scene loaded (its old scene's frame, then the load);
//   first_frame_ms  the new scene's first frame (its start hooks, the first draw and uploads);
//   stall_ms        the two together: what the cover has to hide;
//   worst_after_ms  the longest frame after those, while the cover is still up.
// BM_SceneSwitchCover runs the frames on the game window's clock instead (a frame's real seconds,
// a stall cut to a tenth of a second) in a fresh launch whose shaders were prepared as the window
// prepares them, and counts:
//   cover_ms        from the start of the frame that loads the scene to the first frame with the
//                   cover gone: the cover's own 300 ms when the load hides behind it.
// Its second argument 0 cuts the load's stall like any other; 1 counts the frame that loads and
// the new scene's first frame in full, as the game window does.
// The switch keeps to the cover's own length when stall_ms stays within the 300 ms the cover
// holds after the load. "first" is the switch's first time in a launch (the cache folder already
// filled by an earlier launch, nothing kept in memory, shaders compiled afresh); "later" is the
// same switch again in that launch. ZOLT_BENCH_LOG=1 prints the time of each frame behind the cover.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "bench/offscreen_game.hpp"
#include "flow/scene_loader.hpp"
#include "flow/splash.hpp"
#include "platform/desktop.hpp"
#include "platform/game_object.hpp"

namespace {

struct Switch {
    const char* from;
    const char* to;
};
const Switch kSwitches[] = {
    {"menu", "TDM_mars"},   {"menu", "DOM_mars"}, {"menu", "PUSH_mars"}, {"menu", "TDM_ceres"},
    {"menu", "DOM_ceres"},  {"menu", "PUSH_ceres"}, {"TDM_mars", "postRun"}, {"postRun", "RRG"},
    {"RRG", "menu"},
};

// A private cache folder, filled once by a first pass over every scene, so the user's own is never
// read or written and "first" meets what a later launch meets.
void useBenchCache()
{
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zolt-switch-bench-" + std::to_string(::getpid()));
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// A launched game: the start-up scene's load, then the loader in place.
struct Game : bench::OffscreenGame {
    bool open()
    {
        useBenchCache();
        return OffscreenGame::open(GameSettings{true});
    }

    SceneLoader* loader()
    {
        auto* o = e->scene().find("SceneLoader");
        return o ? o->getComponent<SceneLoader>() : nullptr;
    }
    // One frame on the window's clock; countLoads false cuts a load's stall as any other.
    void windowFrame(bool countLoads)
    {
        const auto now = std::chrono::steady_clock::now();
        const float elapsed = m_last ? std::chrono::duration<float>(now - *m_last).count() : 1 / 60.f;
        m_last = now;
        const bool loaded = e->takeSceneLoaded();
        e->frame(clock.next(elapsed, countLoads && loaded, view->takePreparedSeconds()));
        window->swap();
        glFinish();
    }
    std::optional<std::chrono::steady_clock::time_point> m_last;
    engine::FrameClock clock;

    // Straight into a scene, as a launch that names it, and a second of it.
    void enter(const char* scene)
    {
        if (!loader()) launchGame(*e, scene);
        else loader()->goStraightTo(scene);
        for (int i = 0; i < 60; ++i) frame();
    }
};

struct Timing {
    double load = 0, first = 0, worstAfter = 0;
    bool ok = false;
};

// One switch through the loader, frame by frame until its cover has gone.
Timing timeSwitch(Game& g, const char* to)
{
    Timing t;
    g.loader()->LoadLevel(to);
    for (int i = 0; i < 300 && g.e->sceneName() != to; ++i) t.load = g.frameMs();
    if (g.e->sceneName() != to) return t;
    t.first = g.frameMs();
    static const bool log = std::getenv("ZOLT_BENCH_LOG") != nullptr;
    if (log) std::fprintf(stderr, "%s: load %.1f ms, first frame %.1f ms\n", to, t.load, t.first);
    for (int i = 0; i < 120 && g.loader()->generalAlpha > 0; ++i) {
        const double ms = g.frameMs();
        if (log) std::fprintf(stderr, "  covered frame %d: %.1f ms\n", i + 2, ms);
        t.worstAfter = std::max(t.worstAfter, ms);
    }
    t.ok = true;
    return t;
}

void fillCacheOnce()
{
    static bool filled = false;
    if (filled) return;
    filled = true;
    Game g;
    if (!g.open()) return;
    for (const char* s : {"menu", "TDM_mars", "DOM_mars", "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres", "postRun",
                          "RRG"})
        g.enter(s);
}

void sceneSwitch(benchmark::State& state, bool firstInLaunch)
{
    const Switch sw = kSwitches[state.range(0)];
    fillCacheOnce();
    std::unique_ptr<Game> g;
    double load = 0, first = 0, worst = 0;
    bool failed = false;
    for (auto _ : state) {
        if (firstInLaunch || !g) {
            g = std::make_unique<Game>();
            if (!g->open()) {
                state.SkipWithError("no offscreen GL here");
                failed = true;
                break;
            }
            if (!firstInLaunch) {
                g->enter(sw.from);
                timeSwitch(*g, sw.to); // the switch's first time, not timed
            }
        }
        g->enter(sw.from);
        const Timing t = timeSwitch(*g, sw.to);
        if (!t.ok) {
            state.SkipWithError("the scene never came");
            failed = true;
            break;
        }
        state.SetIterationTime((t.load + t.first) / 1000.0);
        load += t.load;
        first += t.first;
        worst = std::max(worst, t.worstAfter);
        if (firstInLaunch) g.reset();
    }
    if (failed) return;
    const double n = double(state.iterations());
    state.counters["load_ms"] = load / n;
    state.counters["first_frame_ms"] = first / n;
    state.counters["stall_ms"] = (load + first) / n;
    state.counters["worst_after_ms"] = worst;
    state.SetLabel(std::string(sw.from) + " -> " + sw.to);
}

// The cover's time on screen after the load, in fresh launches.
void BM_SceneSwitchCover(benchmark::State& state)
{
    const Switch sw = kSwitches[state.range(0)];
    const bool countLoads = state.range(1) != 0;
    fillCacheOnce();
    double cover = 0;
    for (auto _ : state) {
        Game g;
        if (!g.open()) return state.SkipWithError("no offscreen GL here");
        g.view->prepareShadersSoon();
        g.enter(sw.from);
        g.view->takePreparedSeconds(); // long past, like the launch's own load
        g.e->takeSceneLoaded();
        g.loader()->LoadLevel(sw.to);
        auto loadStart = std::chrono::steady_clock::now();
        for (int i = 0; i < 300 && g.e->sceneName() != sw.to; ++i) {
            loadStart = std::chrono::steady_clock::now();
            g.windowFrame(countLoads);
        }
        if (g.e->sceneName() != sw.to) return state.SkipWithError("the scene never came");
        for (int i = 0; i < 600 && g.loader()->generalAlpha > 0; ++i) g.windowFrame(countLoads);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
        state.SetIterationTime(ms / 1000.0);
        cover += ms;
    }
    state.counters["cover_ms"] = cover / double(state.iterations());
    state.SetLabel(std::string(sw.from) + " -> " + sw.to + (countLoads ? ", load counted" : ", load cut"));
}

void BM_SceneSwitchFirst(benchmark::State& s) { sceneSwitch(s, true); }
void BM_SceneSwitchLater(benchmark::State& s) { sceneSwitch(s, false); }
BENCHMARK(BM_SceneSwitchFirst)->DenseRange(0, 8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SceneSwitchLater)->DenseRange(0, 8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneSwitchCover)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
