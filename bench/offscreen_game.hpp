#pragma once
// A game set up as a launch sets it up, drawn in SDL's offscreen window at 1280×720 through the
// real renderer, for the benchmarks that time frames in process: the progress is past the first
// run with the tn3 chosen, in a store in memory, so nobody's saved progress is touched. Mesa's
// shader cache is off, so every launch of it compiles its shaders afresh.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/prefs_store.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"

namespace bench {

struct OffscreenGame {
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::openInMemory();
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view; // made once the window's context is current

    // False when this machine has no offscreen GL.
    bool open(const GameSettings& settings = {})
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        engine::bindPrefs(store.get());
        store->setInt("firstRun", 1); // a played game: the first-run pages are behind it
        store->setString("playerVehicle", "tn3");
        Zolt::resetToDefaults();
        Zolt::playerVehicle = "tn3"; // also for a scene loaded without the start-up scene's load
        e = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_SOURCE_DIR "/assets", 1280, 720, 1});
        setupGame(*e, settings);
        window = engine::Window::create(1280, 720, true, std::cerr);
        if (!window) return false;
        view = std::make_unique<engine::GlView>();
        e->setView(view.get());
        return true;
    }
    ~OffscreenGame()
    {
        if (e) {
            e->setView(nullptr);
            e->scene().clearAll();
        }
        view.reset();
        window.reset();
        engine::bindPrefs(nullptr);
    }

    // One game frame of 1/60 s, shown and drawn to its last pixel.
    void frame()
    {
        e->frame(1 / 60.f);
        window->swap();
        glFinish();
    }
    // The same, timed on the wall clock, in milliseconds.
    double frameMs()
    {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

} // namespace bench
