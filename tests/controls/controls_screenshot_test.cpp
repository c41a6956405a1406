// The battle controls on a real GL context over a battle scene, as a player sees them: each
// control's picture lands in its rectangle in the team's colour, the countdown buttons replace
// fire and special, and the pause button is the grey block with "] [". The frames are saved as
// PNGs under the test output folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/game_setup.hpp"
#include "controls/input_main.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/resources.hpp"
#include "platform/prefs_store.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"
#include "tests/support/test_out.hpp"

namespace {

std::filesystem::path outDir() { return test_support::testOutDir("zolt_controls_test"); }

struct Rgb {
    int r, g, b;
};

struct Shot {
    const char* scene;
    int width, height, team;
    float size;
};

class ControlsOnScreen : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        const Shot& s = GetParam();
        std::ostringstream err;
        window = engine::Window::create(s.width, s.height, true, err);
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, s.width, s.height, 1});
        setupGame(*eng);
        view = std::make_unique<engine::GlView>();
        eng->setView(view.get());
        // A living player with a loaded gun and three repairs: every control is up.
        Zolt::playerTeam = s.team;
        Zolt::controllerSize = s.size;
        Zolt::isPlayerAlive = true;
        Zolt::InputShowFire = true;
        Zolt::playerSpecialEquipped = 4;
        Zolt::playerSpecialInventory = {0, 0, 0, 3};
        eng->loadSceneNow(s.scene);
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
    void shoot(const std::string& name, int frames = 10)
    {
        for (int i = 0; i < frames; ++i) eng->frame(1.f / 60.f);
        const Shot& s = GetParam();
        pixels = engine::readPixels(s.width, s.height);
        ASSERT_EQ(pixels.size(), size_t(s.width) * s.height * 4);
        std::ostringstream err;
        EXPECT_TRUE(engine::saveScreenshot(outDir() / ("controls_" + name + ".png"), s.width, s.height, err))
            << err.str();
    }
    // A pixel in GUI coordinates (origin top left).
    Rgb at(float x, float y) const
    {
        const Shot& s = GetParam();
        const int px = std::clamp(int(x), 0, s.width - 1), py = std::clamp(int(y), 0, s.height - 1);
        const std::uint8_t* p = &pixels[(size_t(py) * s.width + px) * 4];
        return {p[0], p[1], p[2]};
    }
    bool teamColoured(Rgb c) const
    {
        return GetParam().team == 2 ? c.b > c.r + 80 && c.b > c.g + 40 : c.r > c.g + 80 && c.r > c.b + 80;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
};

std::string shotName(const Shot& s)
{
    return std::string(s.scene) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

void PrintTo(const Shot& s, std::ostream* os) { *os << shotName(s); }

} // namespace

TEST_P(ControlsOnScreen, EachControlShowsInItsPlace)
{
    auto* im = eng->scene().findObjectOfType<InputMain>();
    ASSERT_NE(im, nullptr) << "every battle scene has the controls";
    // The player's tank at the first spawn point of its team, the camera caught up behind it.
    auto* spawn = eng->scene().find(GetParam().team == 2 ? "spawnBlue1" : "spawnRed1");
    ASSERT_NE(spawn, nullptr);
    auto* tank = eng->resources().instantiate("prefabs/vehicle/tn3/playable", spawn->position(), spawn->rotation());
    ASSERT_NE(tank, nullptr);
    eng->scene().find("Camera_unit")->setRotation(spawn->rotation());
    shoot(shotName(GetParam()), 90);
    const auto& L = im->LeftRect;
    // The forward arrow of the direction pad, the fire button's face, the special button's corner
    // sparks and the aim pad's arc carry the team colour.
    EXPECT_TRUE(teamColoured(at(L.x + L.width / 2, L.y + L.height / 6)));
    const auto& F = im->FireRect;
    const Rgb rim = at(F.x + F.width * 0.75f, F.y + F.height * 0.75f); // between the sight's arms
    EXPECT_TRUE(teamColoured(rim)) << rim.r << " " << rim.g << " " << rim.b;
    const Rgb dot = at(F.x + F.width / 2, F.y + F.height / 2);
    EXPECT_GT(std::min({dot.r, dot.g, dot.b}), 200) << "the white sight in the middle";
    const auto& S = im->SpecialRect;
    EXPECT_TRUE(teamColoured(at(S.x + S.width * 0.5f, S.y + S.height * 0.9f)));
    const auto& R = im->RightRect;
    EXPECT_TRUE(teamColoured(at(R.x + R.width / 2, R.y + R.height * 0.45f))) << "the top of the arc";
    // The pause button: solid grey in its corner.
    const Rgb grey = at(2, 2);
    EXPECT_NEAR(grey.r, 30, 2);
    EXPECT_NEAR(grey.b, 30, 2);
}

TEST_P(ControlsOnScreen, CountdownsTakeTheButtonsPlace)
{
    auto* im = eng->scene().findObjectOfType<InputMain>();
    ASSERT_NE(im, nullptr);
    Zolt::InputShowFire = false;
    Zolt::inFireNum = 2.3f;
    Zolt::InputShowSpecial = false;
    Zolt::inSpecialNum = 14.0f;
    Zolt::controllerAlpha = 0.4f;
    shoot(shotName(GetParam()) + "_countdown");
    const auto& F = im->FireRect;
    const Rgb ring = at(F.x + F.width / 2, F.y + F.height * 0.08f);
    EXPECT_FALSE(teamColoured(ring));
    EXPECT_NEAR(ring.r, ring.b, 30) << "grey, not the team's colour";
    EXPECT_TRUE(eng->gui().showsText("2.3"));
    EXPECT_TRUE(eng->gui().showsText("14.0"));
}

INSTANTIATE_TEST_SUITE_P(Battles, ControlsOnScreen,
                         ::testing::Values(Shot{"TDM_mars", 1280, 720, 1, 0.3f},
                                           Shot{"TDM_ceres", 2400, 1080, 2, 0.5f},
                                           Shot{"DOM_mars", 960, 540, 1, 0.3f}),
                         [](const auto& info) { return shotName(info.param); });
