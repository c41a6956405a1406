// The world view on a real GL context (Mesa's software rasteriser, no display): a scene file's
// camera, meshes, lines and particles land on the screen where the camera says they are.
// Each test saves its frame as a PNG under the test output folder for a look.
#include "platform/gl_view.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/render_components.hpp"
#include "platform/renderer3d.hpp"
#include "platform/screenshot.hpp"
#include "platform/texture.hpp"
#include "platform/window.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/test_out.hpp"

using namespace engine;

namespace {

// The size of every frame here; the program test's --size argument has to match it.
constexpr int W = 640, H = 360;

std::filesystem::path outDir() { return test_support::testOutDir("zolt_world_view_test"); }

// Reads the whole file at once. A file that can't be opened gives an empty string, not an error.
std::string programLog(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Channels from 0 to 255, held as int so that differences can go below zero.
struct Rgb {
    int r, g, b;
};

// Draws a scene into a window's GL context and keeps a copy of the pixels for the checks. A test
// writes and loads a scene, calls render, then reads colours with at or atWorld while that scene
// is still loaded.
class WorldViewGl : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::ostringstream err;
        window = Window::create(W, H, true, err);
        // A machine without GL skips the test instead of failing it. TearDown still runs then,
        // with window and view both null.
        if (!window) GTEST_SKIP() << "no GL context could be made: " << err.str();
        // Made after the window, whose GL context the view draws with.
        view = std::make_unique<GlView>();
        eng->setScreenSize(W, H);
    }
    void TearDown() override
    {
        // The view and the scene's objects go first, while the GL context still exists, and the
        // window that owns it goes after them.
        view.reset();
        eng->scene().clearAll();
        window.reset();
        EngineFixture::TearDown();
    }

    // Renders the loaded scene once and keeps the frame (also saved as name.png).
    void render(const std::string& name)
    {
        view->renderWorld(eng->scene(), W, H);
        pixels = readPixels(W, H);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(pixels.size(), size_t(W) * H * 4);
        std::ostringstream err;
        EXPECT_TRUE(saveScreenshot(outDir() / (name + ".png"), W, H, err)) << err.str();
    }
    // A pixel by screen point, origin bottom left, as the camera reports positions.
    Rgb at(Vec3 screen) const
    {
        const int x = std::clamp(int(screen.x), 0, W - 1);
        // pixels starts with the top row, so screen y 0 is row H - 1 = 359. The clamp keeps a
        // point just off the screen inside the buffer.
        const int y = std::clamp(H - 1 - int(screen.y), 0, H - 1);
        const std::uint8_t* p = &pixels[(size_t(y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Needs a main camera in the loaded scene; a test without one has to use at with screen
    // points.
    Rgb atWorld(Vec3 world) const { return at(Camera::main()->worldToScreenPoint(world)); }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlView> view;
    std::vector<std::uint8_t> pixels;
};

void expectNear(Rgb got, Rgb want, int tolerance, const char* what)
{
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

} // namespace

TEST_F(WorldViewGl, SceneObjectsAppearWhereTheMainCameraProjectsThem)
{
    // Each object tries one rule, and they are spread out so that none covers another's test
    // point. The colours are unlit, so they should reach the screen unchanged.
    writeScene("view", R"({
      "settings": {"sky": [0, 0, 80]},
      "objects": [
        {"name": "away", "position": [0, 2, -12], "rotation": [0, 180, 0], "components": [{"type": "Camera"}]},
        {"name": "cam", "tag": "MainCamera", "position": [0, 1, -12], "components": [{"type": "Camera"}]},
        {"name": "red", "position": [-3, 1, 0],
         "components": [{"type": "MeshRenderer", "shape": "box", "size": [2, 2, 2], "color": [255, 0, 0], "unlit": true}]},
        {"name": "green", "position": [3, 1, 0],
         "components": [{"type": "MeshRenderer", "shape": "sphere", "size": [2, 2, 2], "color": [0, 255, 0], "unlit": true}]},
        {"name": "stretch", "position": [0, 4, 0], "scale": [4, 1, 1], "children": [
          {"name": "blue", "components": [{"type": "MeshRenderer", "shape": "box", "color": [0, 0, 255], "unlit": true}]}]},
        {"name": "hidden", "position": [0, 1, 0],
         "components": [{"type": "MeshRenderer", "enabled": false, "shape": "box", "color": [255, 255, 255], "unlit": true}]},
        {"name": "gone", "active": false, "position": [0, -4.5, 0],
         "components": [{"type": "MeshRenderer", "shape": "box", "color": [255, 255, 255], "unlit": true}]},
        {"name": "beam", "components": [{"type": "LineRenderer", "positions": [[-5, -2, 0], [5, -2, 0]],
                                         "startWidth": 1.0, "endWidth": 0.0, "color": [255, 255, 0]}]},
        {"name": "sparks", "position": [0, 6.5, 0],
         "components": [{"type": "ParticleSystem", "rate": 0, "burst": 30, "speed": 0, "size": 1.5, "lifetime": 100,
                         "startColor": [255, 255, 255], "endColor": [255, 255, 255], "loop": false}]}
      ]})");
    eng->loadSceneNow("view");
    // "away" comes first in the file and faces the other way, so this holds only if the MainCamera
    // tag decides.
    ASSERT_EQ(Camera::main(), eng->scene().find("cam")->getComponent<Camera>());
    render("world_view");

    const Rgb sky{0, 0, 80};
    expectNear(at({3, 3, 0}), sky, 2, "corner shows the sky");
    // The camera looks along +z from -12, so z = -1 is the near face of a 2-unit box. Aiming at
    // the surface keeps perspective from shifting the point.
    expectNear(atWorld({-3, 1, -1}), {255, 0, 0}, 2, "red box");
    expectNear(atWorld({3, 1, -1}), {0, 255, 0}, 2, "green sphere");
    // The child box is 1 unit wide, stretched 4 times by its parent.
    expectNear(atWorld({1.7f, 4, -0.5f}), {0, 0, 255}, 2, "parent's scale reaches the child");
    // The stretched box spans x from -2 to 2: 1.7 is inside it and 2.3 is outside.
    expectNear(atWorld({2.3f, 4, -0.5f}), sky, 2, "beyond the stretched box");
    expectNear(atWorld({0, 1, -0.5f}), sky, 2, "a switched-off renderer draws nothing");
    expectNear(atWorld({0, -4.5f, -0.5f}), sky, 2, "an inactive object draws nothing");
    // The beam is 1 wide at its start and narrows to nothing at its end.
    expectNear(atWorld({-4.8f, -2, 0}), {255, 255, 0}, 8, "beam centre at the start");
    // At x = -4.8 the beam is 0.98 wide, so 0.35 below its centre is still within the half width
    // of 0.49. At x = 4.8 it is only 0.02 wide, and the same offset misses it.
    expectNear(atWorld({-4.8f, -2.35f, 0}), {255, 255, 0}, 40, "beam is wide at the start");
    expectNear(atWorld({4.8f, -2.35f, 0}), sky, 2, "beam is thin at the end");
    const Rgb spark = atWorld({0, 6.5f, 0});
    // Blue is left out because the sky has 80 of it. Red and green are 0 in the sky, so they can
    // only come from the particles.
    EXPECT_GT(spark.r + spark.g, 200) << "particles glow over the sky";
}

TEST_F(WorldViewGl, WithNoCameraTheFrameIsTheSky)
{
    // The box is 50 units wide, so it would be hard to miss if something were drawn without a
    // camera.
    writeScene("bare", R"({"settings": {"sky": [200, 100, 50]}, "objects": [
        {"name": "box", "components": [{"type": "MeshRenderer", "shape": "box", "size": [50, 50, 50]}]}]})");
    eng->loadSceneNow("bare");
    ASSERT_EQ(Camera::main(), nullptr);
    render("world_view_no_camera");
    // The bottom left, the centre and the top right, given as screen points because there is no
    // camera to project with.
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(W / 2, H / 2, 0), Vec3(W - 1, H - 1, 0)})
        expectNear(at(p), {200, 100, 50}, 1, "sky");
}

TEST_F(WorldViewGl, SceneLightAndFogShadeLitSurfaces)
{
    // One white lit floor under two scene looks: a bright sun, then a dim one in thick red fog.
    const std::string objects = R"("objects": [
        {"name": "cam", "tag": "MainCamera", "position": [0, 3, -10], "rotation": [15, 0, 0],
         "components": [{"type": "Camera", "farClip": 500}]},
        {"name": "floor", "components": [{"type": "MeshRenderer", "shape": "plane", "size": [200, 1, 200]}]}])";
    // The settings end with a comma, and the shared objects plus a closing brace complete the
    // JSON.
    writeScene("sunny", R"({"settings": {"sky": [0, 0, 0], "light": {"direction": [0, -1, 0], "intensity": 1,
                                         "ambient": [40, 40, 40]}}, )" + objects + "}");
    writeScene("foggy", R"({"settings": {"sky": [0, 0, 0], "fog": true, "fogColor": [255, 0, 0], "fogStart": 0,
                                         "fogEnd": 40, "light": {"direction": [0, -1, 0], "intensity": 0.2,
                                         "ambient": [10, 10, 10]}}, )" + objects + "}");
    eng->loadSceneNow("sunny");
    render("world_view_sunny");
    // Both colours are read before the next scene loads, because render overwrites pixels and
    // atWorld uses the camera of the scene that is loaded.
    const Rgb nearSunny = atWorld({0, 0, 0});
    const Rgb farSunny = atWorld({0, 0, 60});
    eng->loadSceneNow("foggy");
    render("world_view_foggy");
    const Rgb nearFoggy = atWorld({0, 0, 0});
    // This point is about 70 units from the camera, well past fogEnd at 40. The near one is about
    // 10.4 away, roughly a quarter of the way into the fog.
    const Rgb farFoggy = atWorld({0, 0, 60});

    EXPECT_GT(nearSunny.g, 150);                     // lit from straight above
    EXPECT_NEAR(nearSunny.r, nearSunny.g, 3);        // white light on a white floor
    EXPECT_NEAR(farSunny.g, nearSunny.g, 25);        // no fog: far looks like near
    EXPECT_LT(nearFoggy.g, nearSunny.g - 60);        // the dim sun
    expectNear(farFoggy, {255, 0, 0}, 3, "past the fog's end only the fog shows");
    EXPECT_GT(nearFoggy.r, nearFoggy.g + 40);        // the haze already tints the near floor
}

// The real program, headless, taking a script's screenshot through its offscreen view: the game's
// team materials, named by path in the scene file, colour the objects that use them.
TEST(WorldViewProgram, ScreenshotShowsTheGameMaterialsWhereTheCameraSeesThem)
{
    const auto dir = outDir() / "world_view_program";
    // Clears the last run's output, so an old look.png can't pass for a new one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets" / "scenes" / "look.json") << R"({
      "settings": {"sky": [0, 0, 0], "light": {"direction": [0.2, -1, 0.4]}},
      "objects": [
        {"name": "cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "red", "position": [-2.5, 0, 0],
         "components": [{"type": "MeshRenderer", "shape": "box", "size": [2, 2, 2], "material": "mats/RedTeam"}]},
        {"name": "blue", "position": [2.5, 0, 0],
         "components": [{"type": "MeshRenderer", "shape": "sphere", "size": [2, 2, 2], "material": "mats/BlueTeam"}]},
        {"name": "gold", "position": [0, 2.5, 0],
         "components": [{"type": "MeshRenderer", "shape": "cylinder", "size": [1.5, 1.5, 0], "material": "mats/GOLD"}]}
      ]})";
    std::ofstream(dir / "shot.zs") << "frames 2\nscreenshot look\n";
    // The shell sets ZOLT_ASSETS for this one command. Single quotes let the paths contain spaces,
    // and both output streams go to the log that is read below.
    const std::string cmd = "ZOLT_ASSETS='" + (dir / "assets").string() + "' '" + ZOLT_BINARY +
                            "' --headless --size 640x360 --scene look --prefs '" + (dir / "prefs.db").string() +
                            "' --script '" + (dir / "shot.zs").string() + "' --screenshot-dir '" +
                            (dir / "shots").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = programLog(dir / "log.txt");
    // Only a failure that reports a missing GL renderer skips the test; any other non-zero exit
    // fails it with the log as the message.
    if (rc != 0 && log.find("no offscreen GL renderer") != std::string::npos) GTEST_SKIP() << log;
    ASSERT_EQ(rc, 0) << log;

    std::ostringstream err;
    auto shot = Texture::loadPng(dir / "shots" / "look.png", err);
    ASSERT_NE(shot, nullptr) << err.str();
    ASSERT_EQ(shot->width(), W);
    ASSERT_EQ(shot->height(), H);
    // Only the position is set, so the checks need this lens's other defaults to match those of
    // the scene's Camera component.
    Renderer3D::Camera lens;
    lens.position = {0, 0, -10};
    const auto pixel = [&](Vec3 world) {
        const Vec3 s = Renderer3D::worldToScreen(lens, W, H, world);
        return shot->pixel(int(s.x), H - 1 - int(s.y)); // the picture's rows run from the top
    };
    // Each point is on the side facing the camera: 1 unit forward for the box and the sphere, 0.75
    // for the cylinder, whose width is 1.5.
    const Color red = pixel({-2.5f, 0, -1}), blue = pixel({2.5f, 0, -1}), gold = pixel({0, 2.5f, -0.75f});
    EXPECT_GT(red.r, 0.6f);
    // Channels here run from 0 to 1. Comparing them with each other tests the hue, so the exact
    // shade the light gives doesn't matter.
    EXPECT_LT(red.g + red.b, 0.5f * red.r);
    EXPECT_GT(blue.b, 0.6f);
    EXPECT_LT(blue.r, 0.5f * blue.b);
    EXPECT_GT(gold.r, 0.5f);
    EXPECT_GT(gold.g, 0.3f);
    EXPECT_LT(gold.b, 0.6f * gold.g);
    // Read straight from the picture, 2 pixels in from the top left, where only the black sky
    // should be.
    const Color corner = shot->pixel(2, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 0.02f);
}
