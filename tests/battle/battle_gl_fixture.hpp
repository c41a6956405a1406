#pragma once
// A battle through the real renderer (Mesa's software GL, no display): the engine draws into an
// offscreen 1280x720 surface, and shoot() saves the frame as a PNG under the test output folder
// (for a look) and keeps its pixels for checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl_view.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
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

    // A wide patch of arena ground in one colour, its top at y = 0, and the main camera over it.
    void groundUnderCamera(engine::Color color)
    {
        const engine::Vec3 size(300, 1, 300);
        engine::GameObject* ground = eng->scene().createObject("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>()->size = size;
        auto* r = ground->addComponent<engine::MeshRenderer>();
        r->setMesh(eng->resources().shapeMesh("box", size));
        r->material().color = color;
        eng->scene().wake(ground);
        cam = eng->scene().createObject("cam");
        cam->setTag("MainCamera");
        camera = cam->addComponent<engine::Camera>();
        eng->scene().wake(cam);
    }
    // The colour the last frame shows at a world point (the read-back starts at the top row).
    engine::Color at(engine::Vec3 world) const
    {
        const engine::Vec3 s = camera->worldToScreenPoint(world);
        const int x = std::clamp(int(s.x), 0, W - 1), y = std::clamp(H - 1 - int(s.y), 0, H - 1);
        const std::uint8_t* px = &pixels[(size_t(y) * W + size_t(x)) * 4];
        return engine::Color::from255(px[0], px[1], px[2]);
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlView> view;
    std::vector<std::uint8_t> pixels;
    engine::GameObject* cam = nullptr;
    engine::Camera* camera = nullptr;
};
