#include "platform/gui.hpp"
#include "platform/gui_renderer.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include "tests/support/test_out.hpp"

using namespace engine;

namespace {

constexpr int W = 1280, H = 720;

std::filesystem::path outDir() { return test_support::testOutDir("zolt_gui_test"); }

class GuiGl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::ostringstream err;
        window = Window::create(W, H, true, err);
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        renderer = GuiRenderer::create(err);
        ASSERT_NE(renderer, nullptr) << err.str();
        fb = window->drawableSize();
    }

    void clear(float r, float g, float b) {
        glViewport(0, 0, fb.x, fb.y);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // RGBA of one pixel, top-left origin.
    std::array<int, 4> at(const std::vector<std::uint8_t>& px, int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * fb.x + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GuiRenderer> renderer;
    Gui gui;
    glm::ivec2 fb{0, 0};
};

} // namespace

TEST_F(GuiGl, LoadingCoverScreenshot) {
    ASSERT_EQ(fb, glm::ivec2(W, H));
    clear(0.2f, 0.4f, 0.8f); // whatever the 3D scene left: the cover hides it
    GUIStyle s = gui.defaultBox();
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 0;
    s.alignment = TextAnchor::MiddleCenter;
    s.textColor = Color::from255(230, 230, 230);
    s.background = Texture::solid({0, 0, 0, 1});
    s.fontSize = static_cast<int>(0.1f * H);
    gui.beginPass(W, H, {}, 1.f / 60.f);
    gui.box({0, 0, W, H}, "LOADING", s);
    gui.endPass();
    renderer->render(gui, fb.x, fb.y);

    const auto png = outDir() / "loading.png";
    std::ostringstream err;
    ASSERT_TRUE(saveScreenshot(png, fb.x, fb.y, err)) << err.str();
    auto shot = Texture::loadPng(png, err);
    ASSERT_NE(shot, nullptr) << err.str();
    ASSERT_EQ(shot->width(), W);

    int black = 0, light = 0, lightOutsideBand = 0;
    int minX = W, maxX = 0, minY = H, maxY = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color c = shot->pixel(x, y);
            if (c.r < 0.05f && c.g < 0.05f && c.b < 0.05f) ++black;
            if (c.r > 0.7f && c.g > 0.7f && c.b > 0.7f) {
                ++light;
                if (y < H / 2 - 72 || y > H / 2 + 72) ++lightOutsideBand;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_GT(black, W * H * 9 / 10);
    EXPECT_GT(light, 2000);           // the word really is there
    EXPECT_EQ(lightOutsideBand, 0);  // and only in a band across the middle
    EXPECT_NEAR((minX + maxX) / 2.0, W / 2.0, 8);
    EXPECT_NEAR((minY + maxY) / 2.0, H / 2.0, 12);
    EXPECT_GT(maxX - minX, 200);      // seven capitals at 72 px
    EXPECT_LT(maxX - minX, 500);
}

TEST_F(GuiGl, TintAlphaBlendsAndChangedTexturesAreUploadedAgain) {
    clear(1, 1, 1);
    auto picture = std::make_shared<Texture>(2, 2, Color{1, 0, 0, 1});
    GUIStyle s = gui.defaultBox();
    s.background = Texture::solid({0, 0, 0, 1});
    auto frame = [&] {
        gui.beginPass(W, H, {}, 1.f / 60.f);
        gui.color = {1, 1, 1, 0.5f};
        gui.box({0, 0, 100, 100}, "", s); // half-opaque black over white
        gui.color = {1, 1, 1, 1};
        gui.drawTexture({200, 0, 100, 100}, picture);
        gui.endPass();
        renderer->render(gui, fb.x, fb.y);
    };
    frame();
    auto px = readPixels(fb.x, fb.y);
    ASSERT_FALSE(px.empty());
    EXPECT_NEAR(at(px, 50, 50)[0], 128, 3);
    EXPECT_EQ(at(px, 500, 300)[0], 255); // untouched
    EXPECT_EQ(at(px, 250, 50), (std::array<int, 4>{255, 0, 0, 255}));

    picture->fill({0, 0, 1, 1});
    clear(1, 1, 1);
    frame();
    px = readPixels(fb.x, fb.y);
    EXPECT_EQ(at(px, 250, 50), (std::array<int, 4>{0, 0, 255, 255}));

    // A texture that dies hands its GL name back on the next render.
    const unsigned name = picture->gpu().id;
    ASSERT_NE(name, 0u);
    picture.reset();
    gui.beginPass(W, H, {}, 1.f / 60.f); // drops the last pass's hold on it
    gui.endPass();
    renderer->render(gui, fb.x, fb.y);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GuiGl, ACoverageTextureDrawsAsItsRgbaTwinAndIsUploadedAgainWhenChanged) {
    // The font atlas's form: white with alpha. Drawn tinted over a coloured ground, it must give
    // the very pixels its RGBA twin gives, before and after a change.
    const std::uint8_t alpha[4] = {255, 0, 96, 200};
    std::ostringstream err;
    auto coverage = Texture::fromCoverage(4, 1, alpha, err);
    ASSERT_NE(coverage, nullptr) << err.str();
    auto twin = std::make_shared<Texture>(4, 1);
    for (int x = 0; x < 4; ++x) twin->setPixel(x, 0, Color::from255(255, 255, 255, alpha[x]));
    auto frame = [&] {
        clear(0.2f, 0.5f, 0.1f);
        gui.beginPass(W, H, {}, 1.f / 60.f);
        gui.color = {1, 0.5f, 0.25f, 1};
        gui.drawTexture({0, 0, 400, 100}, coverage);
        gui.drawTexture({0, 200, 400, 100}, twin);
        gui.endPass();
        renderer->render(gui, fb.x, fb.y);
        return readPixels(fb.x, fb.y);
    };
    auto same = [&](const std::vector<std::uint8_t>& px) {
        ASSERT_FALSE(px.empty());
        for (int x = 2; x < 400; x += 7)
            for (int y : {10, 50, 90}) ASSERT_EQ(at(px, x, y), at(px, x, y + 200)) << "at " << x << ", " << y;
    };
    auto near = [&](const std::vector<std::uint8_t>& px, int x, std::array<int, 4> want) {
        const auto got = at(px, x, 50);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1) << "channel " << c << " at " << x;
    };
    auto px = frame();
    same(px);
    near(px, 50, {255, 128, 64, 255});  // a full texel is the tint itself
    near(px, 150, {51, 128, 26, 255});  // an empty one leaves the ground

    coverage->setPixel(1, 0, Color{0, 0, 0, 1});
    twin->setPixel(1, 0, Color{1, 1, 1, 1});
    px = frame();
    same(px);
    near(px, 150, {255, 128, 64, 255});
}

TEST_F(GuiGl, APictureWithSidesThatAreNoPowersOfTwoDrawsWholeToItsClampedEdges) {
    // Such a picture goes up on a larger canvas: stretched over its rectangle it must show its own
    // texels at their centres and its last texel at the right edge, also after a change.
    auto picture = std::make_shared<Texture>(3, 1);
    picture->setPixel(0, 0, Color{1, 0, 0, 1});
    picture->setPixel(1, 0, Color{0, 1, 0, 1});
    picture->setPixel(2, 0, Color{0, 0, 1, 1});
    auto frame = [&] {
        clear(0, 0, 0);
        gui.beginPass(W, H, {}, 1.f / 60.f);
        gui.drawTexture({0, 0, 300, 100}, picture);
        gui.endPass();
        renderer->render(gui, fb.x, fb.y);
        return readPixels(fb.x, fb.y);
    };
    // A pixel's centre sits half a pixel past a texel's centre: a hint of the next texel.
    auto near = [&](const std::vector<std::uint8_t>& px, int x, std::array<int, 4> want) {
        const auto got = at(px, x, 50);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 2) << "channel " << c << " at " << x;
    };
    auto px = frame();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(at(px, 0, 50), (std::array<int, 4>{255, 0, 0, 255}));
    near(px, 50, {255, 0, 0, 255});
    near(px, 150, {0, 255, 0, 255});
    near(px, 250, {0, 0, 255, 255});
    EXPECT_EQ(at(px, 299, 50), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(px, 300, 50), (std::array<int, 4>{0, 0, 0, 255}));

    picture->setPixel(2, 0, Color{1, 1, 1, 1});
    px = frame();
    near(px, 250, {255, 255, 255, 255});
    EXPECT_EQ(at(px, 299, 50), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(Screenshot, WithoutAContextReportsInsteadOfCrashing) {
    std::ostringstream err;
    EXPECT_TRUE(readPixels(16, 16).empty());
    EXPECT_FALSE(saveScreenshot(std::filesystem::temp_directory_path() / "zolt_none.png", 16, 16, err));
    EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

TEST_F(GuiGl, EveryControlKeepsTheColourItsBlockHadWhenDrawn) {
    clear(0, 0, 0);
    const float siz = H * 0.1f;
    auto block = Texture::solid({1, 1, 1, 1});
    GUIStyle s = gui.defaultBox();
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 0;
    s.alignment = TextAnchor::MiddleCenter;
    s.fontSize = static_cast<int>(0.06f * H);
    s.background = block;
    gui.beginPass(W, H, {}, 1.f / 60.f);
    block->setPixel(0, 0, Color::from255(30, 30, 30));
    gui.button({0, 0, 2 * siz, siz}, "exit", s);
    block->setPixel(0, 0, Color::from255(30, 130, 30));
    gui.button({0, H - 3.8f * siz, 4 * siz + 5, 1.8f * siz}, "factory\nmod: laser", s);
    block->setPixel(0, 0, Color::from255(160, 20, 20));
    s.fontSize = static_cast<int>(0.1f * H);
    gui.button({W - 4 * siz, H - 4.5f * siz, 4 * siz, 2.5f * siz}, "quick\nBATTLE", s);
    s.background = nullptr;
    s.alignment = TextAnchor::UpperLeft;
    s.fontSize = static_cast<int>(0.04f * H);
    gui.box({0, 0, W, H}, "\n\n\nputting cats in boxes... done\nloading is a lie\nready!", s);
    gui.endPass();
    renderer->render(gui, fb.x, fb.y);
    std::ostringstream err;
    ASSERT_TRUE(saveScreenshot(outDir() / "garage_frame.png", fb.x, fb.y, err)) << err.str();

    const auto px = readPixels(fb.x, fb.y);
    // Corners of each block, away from the captions.
    EXPECT_EQ(at(px, 3, 3), (std::array<int, 4>{30, 30, 30, 255}));
    EXPECT_EQ(at(px, 3, H - 3.8f * siz + 3), (std::array<int, 4>{30, 130, 30, 255}));
    EXPECT_EQ(at(px, W - 3, H - 2 * siz - 3), (std::array<int, 4>{160, 20, 20, 255}));
}

// Opaque blocks may be filled without shading a quad; they must take the same pixels a drawn
// quad takes (those whose centres lie inside), keep their colour, stay inside the screen, leave
// translucent blocks blended and hand the 3D renderer back its clear colour.
TEST_F(GuiGl, OpaqueBlocksTakeThePixelsWhoseCentresTheyCover) {
    clear(1, 1, 1);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    auto block = Texture::solid({1, 1, 1, 1});
    GUIStyle s = gui.defaultBox();
    s.background = block;
    gui.beginPass(W, H, {}, 1.f / 60.f);
    block->fill(Color::from255(200, 40, 10));
    gui.box({10.3f, 20.6f, 50.2f, 30.5f}, "", s); // pixels 10..59 across, rows 21..50
    gui.box({200.5f, 100.5f, 20, 27}, "", s); // centres on its left and bottom edges are inside
    block->fill(Color::from255(10, 200, 10));
    gui.box({-20, -20, 40, 40}, "", s); // hangs off the top left corner
    block->fill(Color::from255(0, 0, 0, 128));
    gui.box({100, 20, 40, 40}, "", s);
    gui.endPass();
    renderer->render(gui, fb.x, fb.y);

    const auto px = readPixels(fb.x, fb.y);
    ASSERT_FALSE(px.empty());
    const std::array<int, 4> red{200, 40, 10, 255}, green{10, 200, 10, 255}, white{255, 255, 255, 255};
    const struct {
        int x, y;
        std::array<int, 4> want;
    } cases[] = {
        {10, 21, red}, {59, 50, red}, {35, 35, red},     // inside, at both corners
        {9, 21, white}, {60, 50, white},                 // left and right of it
        {10, 20, white}, {59, 51, white},                // above and below it
        {200, 101, red}, {219, 127, red},                // on the half-pixel edges
        {220, 127, white}, {219, 128, white}, {199, 101, white}, {200, 100, white},
        {0, 0, green}, {19, 19, green}, {20, 20, white}, // the part on the screen
    };
    for (const auto& c : cases) EXPECT_EQ(at(px, c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_NEAR(at(px, 120, 40)[0], 127, 3); // half black over white
    GLfloat clearColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_EQ(clearColor[2], 0.75f);
}
