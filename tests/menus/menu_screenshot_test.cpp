// The menu screens through the real renderer (Mesa's software GL, no display) at a desktop's and
// a phone's size: the tutorial's two pages, the options with the control sample, the store page and
// the title and currency bars with the free reward's wait. Each frame is saved as a PNG under the
// test output folder for a look; a few pixels are checked where a fault would show first.
#include "tests/menus/menu_fixture.hpp"

#include <cstdlib>
#include <sstream>

#include "menus/garage_link.hpp"
#include "menus/menu_options.hpp"
#include "menus/menu_main.hpp"
#include "menus/menu_shop.hpp"
#include "menus/topzone.hpp"
#include "platform/gl_view.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "tests/support/test_out.hpp"

namespace {

std::filesystem::path outDir() { return test_support::testOutDir("zolt_menu_test"); }

struct Size {
    int w, h;
};

struct Rgb {
    int r, g, b;
};

} // namespace

class MenuOnScreen : public MenuFixture, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        const Size s = GetParam();
        std::ostringstream err;
        window = engine::Window::create(s.w, s.h, true, err);
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        make(s.w, s.h);
        view = std::make_unique<engine::GlView>();
        eng->setView(view.get());
    }
    void TearDown() override
    {
        if (eng) eng->setView(nullptr);
        view.reset();
        MenuFixture::TearDown();
        window.reset();
    }
    float s() const { return float(GetParam().h) * 0.1f; }
    void shoot(const std::string& name)
    {
        frames(1);
        const Size sz = GetParam();
        pixels = engine::readPixels(sz.w, sz.h);
        ASSERT_EQ(pixels.size(), size_t(sz.w) * sz.h * 4);
        std::ostringstream err;
        EXPECT_TRUE(engine::saveScreenshot(
            outDir() / ("menu_" + name + "_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ".png"), sz.w, sz.h,
            err))
            << err.str();
    }
    Rgb at(float x, float y) const
    {
        const Size sz = GetParam();
        const int px = std::clamp(int(x), 0, sz.w - 1), py = std::clamp(int(y), 0, sz.h - 1);
        const std::uint8_t* p = &pixels[(size_t(py) * sz.w + px) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb c, int r, int g, int b) { return std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) < 12; }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
};

TEST_P(MenuOnScreen, TheTutorialsPages)
{
    open();
    run(0.5);
    shoot("tutorial_choose");
    const float cx = float(GetParam().w / 2);
    EXPECT_TRUE(near(at(cx, 1.2f * s()), 30, 30, 30)) << "the grey question box";
    EXPECT_TRUE(near(at(cx - 4.8f * s(), 4.95f * s()), 30, 30, 70)) << "help blue under the hover";
    for (bool tank : {false, true}) {
        tap({cx + (tank ? 3 : -3) * s(), 8 * s()});
        shoot(tank ? "tutorial_tank" : "tutorial_hover");
        // The picture fills its box; its sky is lighter than the grey frame.
        const Rgb sky = at(cx - 5 * s(), 2 * s());
        EXPECT_GT(sky.r, 100) << tank;
        EXPECT_TRUE(near(at(cx, 9.4f * s()), 0, 60, 0)) << "the dark green \"select\"";
        if (!tank) press("back");
    }
}

TEST_P(MenuOnScreen, TheOptionsWithTheControlSample)
{
    played();
    open();
    garage_link::setSituation(rig(), garage_link::kOptions);
    rig().getComponent<topzone>()->title = "options";
    frames(1);
    press("+", 0);
    press("+", 0);
    press("-", 1);
    shoot("options");
    const float h = float(GetParam().h), m = float(GetParam().h / 30), z = std::floor(0.4f * h);
    // The sample: the stick's red frame at its left edge, at 80 % over the sky.
    const Rgb frame = at(m + z * 0.03f, h - 2 * m - z / 2);
    EXPECT_GT(frame.r, frame.b + 60) << frame.r << " " << frame.g << " " << frame.b;
    EXPECT_TRUE(near(at(float(GetParam().w / 2) + 0.5f * s(), h / 2 - 1.5f * s()), 155, 80, 0)) << "shake is on";
    run(2);
    shoot("options_faded");
    const Rgb gone = at(m + z * 0.03f, h - 2 * m - z / 2);
    EXPECT_LT(gone.r, gone.b) << "the sample has faded into the sky";
}

TEST_P(MenuOnScreen, TheStorePage)
{
    played();
    open();
    // As the main screen's "store" opens it: the garage behind it draws nothing.
    rig().getComponent<menu_main>()->showStore();
    run(0.1);
    shoot("store");
    EXPECT_TRUE(near(at(float(GetParam().w) / 2, 0.6f * s()), 115, 60, 0)) << "the brown banner";
    EXPECT_TRUE(near(at(5, 5), 30, 30, 30)) << "\"back\"";
}

TEST_P(MenuOnScreen, TheTitleAndCurrencyBars)
{
    played();
    Zolt::tris_current = 123456;
    Zolt::hexes_current = 42;
    Zolt::nextFreeReward =
        engine::LocalClock::format(*engine::LocalClock::parse(kStart) + std::chrono::seconds(5345));
    open();
    run(0.3);
    shoot("bars");
    const float W = float(GetParam().w);
    EXPECT_TRUE(near(at(W - 0.2f * s(), 0.05f * s()), 30, 30, 30)) << "the currency bar's corner";
    const Rgb tri = at(W - 2.35f * s(), 0.35f * s());
    EXPECT_GT(tri.r, 180) << "the triangle icon";
    const Rgb hex = at(W - 4.35f * s(), 0.2f * s());
    EXPECT_GT(hex.b, 150) << "the hex icon";
    EXPECT_TRUE(shows("in: 01:29:05"));
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuOnScreen, ::testing::Values(Size{1280, 720}, Size{2400, 1080}, Size{960, 540}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
