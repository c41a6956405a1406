// The menu scene through the offscreen renderer at 1280×720: its load up to the first drawn
// frame, and one frame of the main screen with the player's vehicle in the showroom.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/offscreen_game.hpp"
#include "platform/component.hpp"
#include "platform/scene.hpp"

namespace {

using Menu = bench::OffscreenGame;

void BM_MenuLoadToFirstFrame(benchmark::State& state)
{
    Menu m;
    if (!m.open()) return state.SkipWithError("no offscreen GL here");
    m.e->loadSceneNow("menu"); // shaders compiled and pictures made once, as a running game has them
    m.e->frame(1 / 60.f);
    for (auto _ : state) {
        m.e->loadSceneNow("menu");
        m.frame();
    }
}

// The first load of a launch: shaders, the vehicle model and the pictures made for the first time.
void BM_MenuFirstLoad(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Menu>();
        if (!m->open()) return state.SkipWithError("no offscreen GL here");
        state.ResumeTiming();
        m->e->loadSceneNow("menu");
        m->frame();
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}

void menuFrame(benchmark::State& state, bool withGui)
{
    Menu m;
    if (!m.open()) return state.SkipWithError("no offscreen GL here");
    m.e->loadSceneNow("menu");
    if (!withGui)
        for (auto* c : m.e->scene().components())
            if (c->typeName() == "menu_main") c->setEnabled(false);
    for (int i = 0; i < 60; ++i) m.e->frame(1 / 60.f); // the camera settles on the showroom
    glFinish();
    for (auto _ : state) m.frame();
    state.counters["meshes"] = double(m.view->lastItems());
    state.counters["triangles"] = double(m.view->lastTriangles());
}

void BM_MenuFrame(benchmark::State& s) { menuFrame(s, true); }
// The same frame without the garage's controls: the 3D showroom alone.
void BM_MenuFrameWorldOnly(benchmark::State& s) { menuFrame(s, false); }

BENCHMARK(BM_MenuFirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MenuLoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuFrameWorldOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
