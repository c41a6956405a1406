// The menu scene through the offscreen renderer at 1280×720: its load up to the first drawn
// frame, and one frame of the main screen with the player's vehicle in the showroom.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/frame_timing.hpp"
#include "bench/offscreen_game.hpp"
#include "platform/component.hpp"
#include "platform/scene.hpp"

namespace {

using Menu = bench::OffscreenGame;
using bench::median;
using bench::processCpuMs;
using bench::TimedView;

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
    TimedView timed; // outlives the game, which draws through it
    Menu m;
    if (!m.open()) return state.SkipWithError("no offscreen GL here");
    timed.view = m.view.get();
    m.e->setView(&timed);
    m.e->loadSceneNow("menu");
    if (!withGui)
        for (auto* c : m.e->scene().components())
            if (c->typeName() == "menu_main") c->setEnabled(false);
    for (int i = 0; i < 60; ++i) m.e->frame(1 / 60.f); // the camera settles on the showroom
    glFinish();
    std::vector<double> cpu, world, gui, worldCpu, guiCpu;
    for (auto _ : state) {
        const double cpu0 = processCpuMs();
        m.frame();
        cpu.push_back(processCpuMs() - cpu0);
        world.push_back(timed.worldMs);
        gui.push_back(timed.guiMs);
        worldCpu.push_back(timed.worldCpuMs);
        guiCpu.push_back(timed.guiCpuMs);
    }
    state.counters["cpu_median_ms"] = median(cpu);
    state.counters["world_median_ms"] = median(world);
    state.counters["gui_median_ms"] = median(gui);
    state.counters["world_cpu_ms"] = median(worldCpu);
    state.counters["gui_cpu_ms"] = median(guiCpu);
    state.counters["meshes"] = double(m.view->lastItems());
    state.counters["triangles"] = double(m.view->lastTriangles());
}

// The garage's last GUI pass drawn again and again over the same frame: the GUI's own pixels,
// with nothing else of the frame in the way.
void BM_MenuGuiPass(benchmark::State& state)
{
    Menu m;
    if (!m.open()) return state.SkipWithError("no offscreen GL here");
    m.e->loadSceneNow("menu");
    for (int i = 0; i < 60; ++i) m.e->frame(1 / 60.f);
    glFinish();
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpu0 = processCpuMs();
        m.view->renderGui(m.e->gui(), 1280, 720);
        glFinish();
        cpu.push_back(processCpuMs() - cpu0);
    }
    state.counters["cpu_median_ms"] = median(cpu);
}

void BM_MenuFrame(benchmark::State& s) { menuFrame(s, true); }
// The same frame without the garage's controls: the 3D showroom alone.
void BM_MenuFrameWorldOnly(benchmark::State& s) { menuFrame(s, false); }

BENCHMARK(BM_MenuFirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MenuLoadToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuGuiPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuFrameWorldOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
