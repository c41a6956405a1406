// A frame of the battle view at 1280×720 through the offscreen renderer, next to an empty
// frame (a scene with nothing in it) measured in the same run.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <iostream>

#include "app/game_setup.hpp"
#include "bench/frame_timing.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/prefs_store.hpp"
#include "platform/resources.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace {

using bench::processCpuMs;

// The benchmark library may call this several times while it settles the iteration count, and each
// call builds the engine, window and scene afresh, outside the timed loop.
void frameOf(benchmark::State& state, const char* scene, bool withVehicles)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    engine::Engine e({ZOLT_SOURCE_DIR "/assets", 1280, 720, 1});
    setupGame(e);
    // Created before the view, so the view, destroyed first, still has its window while it goes.
    auto window = engine::Window::create(1280, 720, true, std::cerr);
    if (!window) {
        state.SkipWithError("no offscreen GL here");
        engine::bindPrefs(nullptr);
        return;
    }
    engine::GlView view;
    e.setView(&view);
    e.loadSceneNow(scene);
    if (withVehicles) {
        // A 4v4 battle: a vehicle on every spawn point.
        int i = 0;
        // The four codes are dealt in turn: with eight spawn points, each is used twice.
        for (auto* spawn : e.scene().findAllWithTag("spawner")) {
            const char* codes[] = {"tn3", "ts3", "hs3", "hn3"};
            e.resources().instantiate(std::string("prefabs/vehicle/") + codes[i++ % 4] + "/AI", spawn->position(),
                                      spawn->rotation());
        }
    }
    for (int i = 0; i < 30; ++i) e.frame(1 / 60.f); // settle, compile, upload
    // Drains the GL work of the warm-up frames, so none of it lands in the first timed one.
    glFinish();
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        e.frame(1 / 60.f);
        window->swap();
        // Without this wait, drawing still queued would be charged to a later frame or missed.
        glFinish();
    }
    // Sums all threads, so it can exceed the wall time: 900 ms over 30 frames gives 30.
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["meshes"] = double(view.lastItems());
    state.counters["triangles"] = double(view.lastTriangles());
    // The engine outlives the view, which was declared later, so its pointer is cleared first.
    e.setView(nullptr);
    e.scene().clearAll();
    engine::bindPrefs(nullptr);
}

void BM_EmptyViewFrame(benchmark::State& s) { frameOf(s, "menu", false); }
void BM_BattleViewFrameMars(benchmark::State& s) { frameOf(s, "TDM_mars", true); }
void BM_BattleViewFrameCeres(benchmark::State& s) { frameOf(s, "DOM_ceres", true); }
// Wall time, because rasteriser threads do work that the main thread's CPU clock would miss.
BENCHMARK(BM_EmptyViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleViewFrameMars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleViewFrameCeres)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
