// A minute of a 4v4 battle at 1280×720 in the offscreen window, frame by frame: the player's
// vehicle on the autopilot, the bots driving and shooting, effects, HUD and controls. The battle
// is entered as a player enters it, from the garage through the loading cover, and the frames
// drawn while the cover still hides the arena are counted apart from the battle's own frames.
//
// Run it on two cores, as the figures are meant:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/battle_frames_bench
// Counters (milliseconds): the median, 95th percentile and longest battle frame, the frames over
// 33 ms, the longest frame behind the cover, the median share of the 3D world and of the GUI, and
// the median CPU time a frame takes over all the process's threads, and the game thread's longest
// frame in CPU time (what a stall of our own costs, whatever else the machine runs). ZOLT_BENCH_LOG=1
// names each frame over 33 ms or with more than 12 ms on the game thread.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <ctime>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "bench/frame_timing.hpp"
#include "flow/scene_loader.hpp"
#include "flow/splash.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/scene.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace {

using bench::Clock;
using bench::msSince;
using bench::percentile;
using bench::processCpuMs;
using bench::threadCpuMs;

// ZOLT_BENCH_SECONDS shortens the battle, e.g. for a profiler.
double battleSeconds()
{
    const char* s = std::getenv("ZOLT_BENCH_SECONDS");
    return s && std::atof(s) > 0 ? std::atof(s) : 60.0;
}

void battleMinute(benchmark::State& state, const char* scene)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    store->setInt("firstRun", 1); // a played game: the garage opens on its main screen
    Zolt::resetToDefaults();
    {
        engine::Engine e({ZOLT_SOURCE_DIR "/assets", 1280, 720, 7});
        setupGame(e, GameSettings{true});
        auto window = engine::Window::create(1280, 720, true, std::cerr);
        if (!window) {
            state.SkipWithError("no offscreen GL here");
            engine::bindPrefs(nullptr);
            return;
        }
        engine::GlView gl;
        gl.prepareShadersSoon(); // as the game window does, during the garage's first frames
        auto view = std::make_unique<bench::TimedView>();
        view->view = &gl;
        e.setView(view.get());
        const float dt = 1 / 60.f;
        auto frame = [&] {
            const auto t = Clock::now();
            e.input().beginFrame();
            e.frame(dt);
            window->swap();
            glFinish();
            return msSince(t);
        };
        for (auto _ : state) {
            launchGame(e, "menu");
            for (int i = 0; i < 30; ++i) frame();
            Zolt::gameScoreTarget = 15;
            auto* loader = e.scene().findObjectOfType<SceneLoader>();
            if (!loader) return state.SkipWithError("no scene loader in the menu");
            loader->LoadLevel(scene);
            // Through the cover into the battle.
            for (int i = 0; i < 600 && e.sceneName() != scene; ++i) frame();
            if (e.sceneName() != scene) return state.SkipWithError("the battle never loaded");
            std::vector<double> battle, world, gui, cpu, game;
            const bool log = std::getenv("ZOLT_BENCH_LOG") != nullptr;
            double coveredMax = 0;
            int covered = 0;
            const double start = e.time().unscaledTime;
            const double seconds = battleSeconds();
            while (e.time().unscaledTime - start < seconds && e.sceneName() == scene) {
                const double cpu0 = processCpuMs(), game0 = threadCpuMs();
                const double ms = frame();
                const double gameMs = threadCpuMs() - game0;
                if (log && (ms > 33 || gameMs > 12))
                    std::cerr << "frame " << battle.size() << " at " << e.time().unscaledTime - start << " s: " << ms
                              << " ms (world " << view->worldMs << ", gui " << view->guiMs << ", game thread "
                              << gameMs << ")\n";
                if (e.gui().showsText("LOADING")) {
                    coveredMax = std::max(coveredMax, ms);
                    ++covered;
                    continue;
                }
                battle.push_back(ms);
                world.push_back(view->worldMs);
                gui.push_back(view->guiMs);
                cpu.push_back(processCpuMs() - cpu0);
                game.push_back(gameMs);
            }
            state.counters["median_ms"] = percentile(battle, 0.5);
            state.counters["p95_ms"] = percentile(battle, 0.95);
            state.counters["max_ms"] = battle.empty() ? 0 : *std::max_element(battle.begin(), battle.end());
            const auto over33 = std::count_if(battle.begin(), battle.end(), [](double m) { return m > 33; });
            state.counters["over33"] = double(over33);
            state.counters["frames"] = double(battle.size());
            state.counters["covered_max_ms"] = coveredMax;
            state.counters["covered"] = covered;
            state.counters["world_median_ms"] = percentile(world, 0.5);
            state.counters["gui_median_ms"] = percentile(gui, 0.5);
            state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
            state.counters["game_thread_max_ms"] = game.empty() ? 0 : *std::max_element(game.begin(), game.end());
            state.counters["meshes"] = double(gl.lastItems());
        }
        e.setView(nullptr);
        e.scene().clearAll();
    }
    engine::bindPrefs(nullptr);
}

void BM_BattleMinuteMars(benchmark::State& s) { battleMinute(s, "TDM_mars"); }
void BM_BattleMinuteCeres(benchmark::State& s) { battleMinute(s, "TDM_ceres"); }
BENCHMARK(BM_BattleMinuteMars)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleMinuteCeres)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
