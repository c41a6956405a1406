// The menu scene through the offscreen renderer at 1280×720: its load up to the first drawn
// frame, and one frame of the main screen with the player's vehicle in the showroom.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <iostream>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/prefs_store.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace {

struct Menu {
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::openInMemory();
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view; // made once the window's context is current

    bool open()
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        engine::bindPrefs(store.get());
        store->setInt("firstRun", 1); // a played game: the first-run pages are behind it
        Zolt::resetToDefaults();
        Zolt::playerVehicle = "tn3";
        e = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_SOURCE_DIR "/assets", 1280, 720, 1});
        setupGame(*e);
        window = engine::Window::create(1280, 720, true, std::cerr);
        if (!window) return false;
        view = std::make_unique<engine::GlView>();
        e->setView(view.get());
        return true;
    }
    ~Menu()
    {
        if (e) {
            e->setView(nullptr);
            e->scene().clearAll();
        }
        view.reset();
        window.reset();
        engine::bindPrefs(nullptr);
    }
};

void BM_MenuLoadToFirstFrame(benchmark::State& state)
{
    Menu m;
    if (!m.open()) return state.SkipWithError("no offscreen GL here");
    m.e->loadSceneNow("menu"); // shaders compiled and pictures made once, as a running game has them
    m.e->frame(1 / 60.f);
    for (auto _ : state) {
        m.e->loadSceneNow("menu");
        m.e->frame(1 / 60.f);
        m.window->swap();
        glFinish();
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
        m->e->frame(1 / 60.f);
        m->window->swap();
        glFinish();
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
    for (auto _ : state) {
        m.e->frame(1 / 60.f);
        m.window->swap();
        glFinish();
    }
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
