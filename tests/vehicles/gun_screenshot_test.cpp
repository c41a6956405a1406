// The player's gun on a real GL context over a battle scene, as a player sees it: the lock-on
// marker in the player's team colour on the enemy ahead and the enemy's health bar under the
// player's own, then the same view right after a shot. The frames are saved as PNGs under the
// test output folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"
#include "vehicles/player_tank_turret.hpp"
#include "vehicles/vehicle_stats.hpp"
#include "tests/support/test_out.hpp"

namespace {

std::filesystem::path outDir() { return test_support::testOutDir("zolt_gun_test"); }

constexpr int kW = 1280, kH = 720;

class GunOnScreen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::ostringstream err;
        window = engine::Window::create(kW, kH, true, err);
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, kW, kH, 1});
        setupGame(*eng);
        view = std::make_unique<engine::GlView>();
        eng->setView(view.get());
        Zolt::playerTeam = GetParam();
        Zolt::isPlayerAlive = true;
        eng->loadSceneNow("TDM_mars");
    }
    void TearDown() override
    {
        if (eng) eng->scene().clearAll();
        view.reset();
        eng.reset();
        window.reset();
        engine::bindPrefs(nullptr);
        Zolt::resetToDefaults();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(1.f / 60.f);
    }
    void shoot(const std::string& name)
    {
        pixels = engine::readPixels(kW, kH);
        ASSERT_EQ(pixels.size(), size_t(kW) * kH * 4);
        std::ostringstream err;
        EXPECT_TRUE(engine::saveScreenshot(outDir() / ("gun_" + name + ".png"), kW, kH, err)) << err.str();
    }
    // Pixels of the player's team colour inside a GUI rectangle (origin top left).
    int teamPixels(const engine::Rect& r) const
    {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const std::uint8_t* p = &pixels[(size_t(y) * kW + x) * 4];
                const bool red = p[0] > p[1] + 100 && p[0] > p[2] + 100;
                const bool blue = p[2] > p[0] + 100 && p[2] > p[1] + 60;
                n += GetParam() == 1 ? red : blue;
            }
        return n;
    }
    // The recorded box drawn in a solid colour, or nullptr.
    const engine::GuiRecord* boxIn(engine::Color c) const
    {
        for (const auto& r : eng->gui().records())
            if (r.kind == engine::GuiRecord::Box && r.background == c) return &r;
        return nullptr;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
};

std::string teamName(int team) { return team == 1 ? "red" : "blue"; }

} // namespace

TEST_P(GunOnScreen, LockOnMarkerAndTheShot)
{
    const int team = GetParam();
    auto* spawn = eng->scene().find(team == 2 ? "spawnBlue1" : "spawnRed1");
    ASSERT_NE(spawn, nullptr);
    auto* tank = eng->resources().instantiate("prefabs/vehicle/tn3/playable", spawn->position(), spawn->rotation());
    ASSERT_NE(tank, nullptr);
    tank->getComponent<vehicle_stats>()->vehicleTeam = team;
    eng->scene().find("Camera_unit")->setRotation(spawn->rotation());
    // An enemy tank 18 units ahead, turned a little toward the camera so its side shows.
    engine::Vec3 at = spawn->position() + spawn->forward() * 18.0f + spawn->right() * 2.0f;
    if (auto hit = engine::raycast({at.x, 200, at.z}, {0, -1, 0}, 400)) at.y = hit->point.y + 0.8f;
    auto* enemy = eng->resources().instantiate("prefabs/vehicle/tn3/AI", at, spawn->rotation() * glm::angleAxis(glm::radians(140.0f), engine::Vec3(0, 1, 0)));
    ASSERT_NE(enemy, nullptr);
    auto* enemyStats = enemy->getComponent<vehicle_stats>();
    enemyStats->vehicleTeam = team == 1 ? 2 : 1;
    enemy->setTag("BOT");

    frames(100); // the gun gets ready after a second and the camera catches up
    auto* gun = tank->getComponentInChildren<player_tank_turret>();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->target.get(), enemy);
    shoot(teamName(team) + "_lockon");

    // The marker: the player's team colour on the enemy, centred on its point on the screen.
    auto* cam = engine::Camera::mainIn(eng->scene());
    const engine::Vec3 s = cam->worldToScreenPoint(enemy->position());
    const engine::Rect marker{s.x - 15, float(kH) - (s.y + 15), 30, 30};
    EXPECT_GT(teamPixels(marker), 20) << "the marker's brackets in the team colour";
    // The enemy's health bar, full, in the enemy's colour.
    const engine::Color fill = team == 1 ? engine::Color{0, 0, 232 / 255.f, 1} : engine::Color{232 / 255.f, 0, 0, 1};
    const engine::GuiRecord* bar = boxIn(fill);
    ASSERT_NE(bar, nullptr);
    const float full = 5.8f * float(kH / 10);
    EXPECT_NEAR(bar->rect.width, full, 0.5f);

    // A shot: the enemy loses its damage at once and the bar shrinks to match.
    const int before = enemyStats->health;
    eng->input().joyButton(7, true);
    frames(1);
    eng->input().joyButton(7, false);
    EXPECT_EQ(enemyStats->health, before - tank->getComponent<vehicle_stats>()->damage);
    frames(2);
    shoot(teamName(team) + "_fire");
    bar = boxIn(fill);
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->rect.width, full * float(enemyStats->health) / float(enemyStats->maxHP), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Teams, GunOnScreen, ::testing::Values(1, 2),
                         [](const auto& info) { return teamName(info.param); });
