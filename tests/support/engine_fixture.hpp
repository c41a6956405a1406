/*
 * Gives each test its own asset folder, in-memory preferences and engine, then lets the test write
 * scenes and step time by hand. A derived fixture that overrides SetUp has to call this one first,
 * since writeScene needs the folder and the stepping methods need the engine.
 */
#pragma once
// A headless engine over a private asset folder, for tests that need scenes and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/engine.hpp"
#include "platform/platform_components.hpp"
#include "platform/prefs_store.hpp"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zolt-test-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "scenes");
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir, 1280, 720, 7});
        engine::registerPlatformComponents(eng->registry());
    }
    void TearDown() override
    {
        // The engine goes first, while the store is still bound and its folder still exists.
        eng.reset();
        engine::bindPrefs(nullptr);
        std::filesystem::remove_all(dir);
    }
    void writeScene(const std::string& name, const std::string& json)
    {
        std::ofstream(dir / "scenes" / (name + ".json")) << json;
    }
    // Runs frames of 1/60 s for the given unscaled seconds.
    void run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20.
        const int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) eng->frame(1.f / 60.f);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(1.f / 60.f);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
};
