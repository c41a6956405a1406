// Bots driving on a battle map through the real renderer: a sequence of frames from the player's
// camera as the battle starts, saved as PNGs under the test output folder for a look. Between the
// first and the last frame every bot has left its spawn point and the picture has changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gl_view.hpp"
#include "platform/prefs_store.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"
#include "tests/support/test_out.hpp"

namespace {

std::filesystem::path outDir() { return test_support::testOutDir("zolt_ai_test"); }

constexpr int kW = 960, kH = 540;

} // namespace

TEST(BotsOnScreen, BotsDriveOffFromTheirSpawnPoints)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::ostringstream err;
    auto window = engine::Window::create(kW, kH, true, err);
    if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    {
        engine::Engine eng({ZOLT_DATA_DIR, kW, kH, 5});
        setupGame(eng);
        engine::GlView view;
        eng.setView(&view);
        eng.loadSceneNow("TDM_mars");
        const auto run = [&](double seconds) {
            const double until = eng.time().time + seconds;
            while (eng.time().time < until) eng.frame(1.f / 60.f);
        };
        run(8.5); // the countdown, then everyone at the spawn points
        std::vector<std::pair<engine::ObjectHandle, engine::Vec3>> bots;
        for (auto* b : eng.scene().findAllWithTag("BOT")) bots.emplace_back(b, b->position());
        ASSERT_EQ(bots.size(), 7u);

        std::vector<std::vector<std::uint8_t>> frames;
        for (int i = 0; i < 4; ++i) {
            run(1.5);
            frames.push_back(engine::readPixels(kW, kH));
            ASSERT_EQ(frames.back().size(), size_t(kW) * kH * 4);
            std::ostringstream why;
            EXPECT_TRUE(engine::saveScreenshot(outDir() / ("bots_moving_" + std::to_string(i + 1) + ".png"), kW, kH, why))
                << why.str();
        }
        for (const auto& [bot, start] : bots) {
            if (!bot.alive()) continue; // shot down on the way: its replacement starts afresh
            const engine::Vec3 d = bot->position() - start;
            EXPECT_GT(std::hypot(d.x, d.z), 3.f) << "a bot stayed at its spawn point";
        }
        size_t changed = 0;
        for (size_t p = 0; p < frames.front().size(); p += 4)
            if (std::abs(int(frames.front()[p]) - int(frames.back()[p])) > 24) ++changed;
        EXPECT_GT(changed, size_t(kW) * kH / 100) << "the picture barely changed";
        eng.scene().clearAll();
    }
    engine::bindPrefs(nullptr);
    Zolt::resetToDefaults();
}
