#pragma once
// A battle through the real renderer (Mesa's software GL, no display): the engine draws into an
// offscreen 1280x720 surface, and shoot() saves the frame as a PNG under the test output folder
// (for a look) and keeps its pixels for checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl_view.hpp"
#include "platform/screenshot.hpp"
#include "platform/window.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "tests/support/test_out.hpp"

class BattleGlFixture : public BattleFixture {
protected:
    static constexpr int W = 1280, H = 720;

    void SetUp() override
    {
        BattleFixture::SetUp();
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::ostringstream err;
        window = engine::Window::create(W, H, true, err);
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        view = std::make_unique<engine::GlView>();
        eng->setView(view.get());
    }
    void TearDown() override
    {
        if (eng) eng->setView(nullptr);
        view.reset();
        if (eng) eng->scene().clearAll();
        window.reset();
        BattleFixture::TearDown();
    }
    // Saves the frame just drawn and keeps its pixels (the read-back starts at the top row).
    void shoot(const std::string& name)
    {
        pixels = engine::readPixels(W, H);
        ASSERT_EQ(pixels.size(), size_t(W) * H * 4);
        std::ostringstream err;
        EXPECT_TRUE(engine::saveScreenshot(outDir() / (name + ".png"), W, H, err)) << err.str();
    }
    static std::filesystem::path outDir() { return test_support::testOutDir("zolt_test_out"); }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
};
