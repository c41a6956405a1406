// The garage through the real renderer, as a player sees it on a desktop and on a phone: the main
// screen, the tank tree after buying the P.O.D (its shape in the team's colour, the next one of its
// line dark red, the one after in the scene's grey) and the vehicle view with its stats panel.
// Then the battle set-up with its map picture, the mods bar and its purchase dialog, the factory
// help and the skins view, every caption whole inside its control.
// The frames are saved as PNGs under the test output folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/game_setup.hpp"
#include "menus/menu_main.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"
#include "tests/support/test_out.hpp"

namespace {

std::filesystem::path outDir() { return test_support::testOutDir("zolt_garage_test"); }

struct Rgb {
    int r, g, b;
};

struct Shot {
    int width, height, team;
};

class GarageOnScreen : public ::testing::TestWithParam<Shot> {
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
        store->setInt("firstRun", 1); // a played game: the first-run pages are behind it
        Zolt::resetToDefaults();
        Zolt::playerVehicle = "t1";
        Zolt::playerTeam = s.team;
        Zolt::purchaseVehicle("tn2");
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, s.width, s.height, 1});
        setupGame(*eng);
        eng->input().setScreenSize(s.width, s.height);
        view = std::make_unique<engine::GlView>();
        eng->setView(view.get());
        eng->loadSceneNow("menu");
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
    void run(double seconds)
    {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
            eng->input().beginFrame();
            eng->frame(1.f / 60.f);
        }
    }
    void click(float x, float y)
    {
        eng->input().beginFrame();
        eng->input().mouseMove(x, y);
        eng->input().mouseButton(0, true);
        eng->frame(1.f / 60.f);
        eng->input().beginFrame();
        eng->input().mouseButton(0, false);
        eng->frame(1.f / 60.f);
    }
    void press(const std::string& text)
    {
        for (const auto& r : eng->gui().records())
            if (r.text == text) return click(r.rect.x + r.rect.width / 2, r.rect.y + r.rect.height / 2);
        FAIL() << "nothing shows \"" << text << "\"";
    }
    void shoot(const std::string& name)
    {
        const Shot& s = GetParam();
        pixels = engine::readPixels(s.width, s.height);
        ASSERT_EQ(pixels.size(), size_t(s.width) * s.height * 4);
        std::ostringstream err;
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_TRUE(engine::saveScreenshot(outDir() / ("garage_" + name + "_" + size + ".png"), s.width, s.height, err))
            << err.str();
    }
    // Every caption of the last pass is whole inside its control: nothing is cut at the sides.
    void everyCaptionFits(const std::string& screen) const
    {
        for (const auto& r : eng->gui().records()) {
            if (r.text.empty()) continue;
            EXPECT_LE(eng->gui().textWidth(r.text, r.fontSize), r.rect.width + 1)
                << screen << ": \"" << r.text << "\" at font " << r.fontSize;
        }
    }
    Rgb at(int x, int y) const
    {
        const Shot& s = GetParam();
        const std::uint8_t* c = &pixels[(size_t(s.height - 1 - y) * s.width + size_t(x)) * 4];
        return {c[0], c[1], c[2]};
    }
    // The colour on screen of the middle of a vehicle's shape.
    Rgb shape(const std::string& code) const
    {
        const engine::GameObject* paint = eng->scene().find(code)->find("shape/paint");
        const engine::Vec3 p = engine::Camera::main()->worldToScreenPoint(paint->position() + engine::Vec3(0, 0.1f, 0));
        const Shot& s = GetParam();
        const int px = std::clamp(int(p.x), 0, s.width - 1), py = std::clamp(s.height - 1 - int(p.y), 0, s.height - 1);
        const std::uint8_t* c = &pixels[(size_t(py) * s.width + px) * 4];
        return {c[0], c[1], c[2]};
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
};

std::string text(Rgb c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

} // namespace

TEST_P(GarageOnScreen, TheTreeShowsOwnedOfferedAndLockedVehicles)
{
    run(1.0);
    shoot("main");
    press("factory\nmod: -----");
    run(1.0);
    shoot("tree");
    const bool blue = GetParam().team == 2;
    for (const char* owned : {"t1", "tn2"}) {
        const Rgb c = shape(owned);
        EXPECT_TRUE(blue ? c.b > c.r + 80 : c.r > c.g + 80 && c.r > c.b + 80) << owned << ": " << text(c);
    }
    for (const char* offered : {"tn3", "ts2"}) {
        const Rgb c = shape(offered);
        EXPECT_TRUE(c.r > c.g + 30 && c.r > c.b + 30 && c.r < 190) << offered << " dark red: " << text(c);
    }
    for (const char* locked : {"tn4", "ts3", "td4"}) {
        const Rgb c = shape(locked);
        EXPECT_TRUE(std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25) << locked << " grey: " << text(c);
    }
    const auto at = engine::Camera::main()->worldToScreenPoint(eng->scene().find("tn2")->position());
    click(at.x, float(GetParam().height) - at.y);
    run(1.0);
    shoot("vehicle");
    EXPECT_TRUE(eng->gui().showsText("Select"));
    EXPECT_TRUE(eng->gui().showsText(" armor"));
}

TEST_P(GarageOnScreen, TheSetUpTheModsTheHelpAndTheSkins)
{
    const Shot& shot = GetParam();
    const float s = 0.1f * float(shot.height);
    Zolt::playerSpecialEquipped = 1;
    Zolt::playerSpecialInventory = {3, 0, 8, 0};
    Zolt::winsWithRed = 4;
    Zolt::playerSkin = 3; // "l. blue", paid for: "gray" is then a change to apply
    run(1.0);
    press("Custom\nbattle");
    run(0.3);
    shoot("setup");
    everyCaptionFits("set-up");
    // The map picture fills its box: the middle of the box is the arena, not the box's grey.
    const Rgb mid = at(shot.width / 2, int(4.5f * s));
    EXPECT_FALSE(mid.r == 30 && mid.g == 30 && mid.b == 30) << text(mid);
    for (int i = 0; i < 3; ++i) press(">"); // the map arrow: on to Team Battle on ceres
    run(0.1);
    for (int i = 0; i < 2; ++i) {
        click(0.5f * (float(shot.width) + 10.2f * s) + 0.5f * s, 7.6f * s); // the variant arrow
        run(0.1);
    }
    shoot("setup_locked");
    EXPECT_TRUE(eng->gui().showsText("buy any level 3 vehicle to unlock")); // the P.O.D opens only level 2
    everyCaptionFits("set-up, locked");
    press("back");
    run(1.0);

    press("factory\nmod: laser");
    run(1.0);
    press("add");
    run(0.1);
    press("+");
    run(0.1);
    shoot("mods_dialog");
    EXPECT_TRUE(eng->gui().showsText("+2"));
    everyCaptionFits("mods dialog");
    press("x");
    run(0.1);
    press("help");
    run(0.1);
    shoot("help");
    everyCaptionFits("help");
    run(0.5);
    click(0.15f * float(shot.width), 0.12f * float(shot.height)); // open ground
    run(0.2);
    ASSERT_FALSE(eng->gui().showsText("and equip consumable modifications (mods) to use in battle"));

    const auto t1 = engine::Camera::main()->worldToScreenPoint(eng->scene().find("t1")->position());
    click(t1.x, float(shot.height) - t1.y);
    run(1.0);
    press("skins");
    run(0.1);
    press("desert");
    run(0.5);
    shoot("skins_locked");
    EXPECT_TRUE(eng->gui().showsText("win 6 more games in red team to unlock"));
    everyCaptionFits("skins, locked");
    press("gray");
    run(0.5);
    shoot("skins");
    EXPECT_TRUE(eng->gui().showsText("apply for 1"));
    everyCaptionFits("skins");
}

INSTANTIATE_TEST_SUITE_P(DesktopAndPhone, GarageOnScreen,
                         ::testing::Values(Shot{1280, 720, 1}, Shot{2400, 1080, 2}, Shot{960, 540, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
