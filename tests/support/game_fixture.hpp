#pragma once
// The whole game in a headless engine over its own assets, with its progress in a store in memory:
// the set-up and clean-up the vehicle, battle, camera rig and garage tests share. A fixture opens
// the store, puts in it and in the game state what its tests need, then starts the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/prefs_store.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"

namespace test_support {

template <class Base = ::testing::Test>
class GameFixture : public Base {
protected:
    // A fresh store in memory bound as the saved progress, and the game state at its defaults, so
    // nothing of an earlier test or of a real player's progress leaks in.
    void openStore()
    {
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
    }
    // How a test's game starts: the seed of its random streams, the command line's settings, the
    // screen, and what the test registers ahead of the game's own components and resources.
    struct Start {
        uint64_t seed = 1;
        GameSettings settings{};
        int width = 1280, height = 720;
        std::function<void()> before{};
    };
    // An engine over the game's assets with its components and generated resources.
    void startGame(const Start& start)
    {
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, start.width, start.height, start.seed});
        if (start.before) start.before();
        setupGame(*eng, start.settings);
    }
    // The scene's objects go while the engine they belong to still stands, then the store is let
    // go and the game state reset for the next test.
    void closeGame()
    {
        if (eng) eng->scene().clearAll();
        eng.reset();
        engine::bindPrefs(nullptr);
        Zolt::resetToDefaults();
    }
    void TearDown() override { closeGame(); }

    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
};

} // namespace test_support
