// The renderer on a real GL context (Mesa's software rasteriser, no display needed). Each test
// renders a small scene, reads the pixels back and saves a PNG next to the build for a look.
#include "platform/renderer3d.hpp"
#include "platform/texture.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::Renderer3D;
using engine::Vec3;

namespace {

constexpr int kW = 640, kH = 360;

struct Rgb {
    float r, g, b;
    float brightness() const { return (r + g + b) / 3.0f; }
};

// One window, context and renderer for the whole suite; the context cannot be made twice cheaply.
struct GlWorld {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer3D> renderer;
    std::string skipReason;
};

GlWorld& world()
{
    static GlWorld w = [] {
        GlWorld g;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            g.skipReason = std::string("no video driver: ") + SDL_GetError();
            return g;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        g.window = SDL_CreateWindow("render3d test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (g.window)
            g.context = SDL_GL_CreateContext(g.window);
        if (!g.context) {
            g.skipReason = std::string("no GL 3.3 core context: ") + SDL_GetError();
            return g;
        }
        std::ostringstream err;
        g.renderer = Renderer3D::create(err);
        if (!g.renderer)
            g.skipReason = "renderer set-up failed: " + err.str();
        return g;
    }();
    return w;
}

class RendererGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlWorld& w = world();
        if (!w.context)
            GTEST_SKIP() << w.skipReason;
        ASSERT_TRUE(w.renderer) << w.skipReason;
        m_renderer = w.renderer.get();
        m_camera.position = {3, 4, -8};
        m_camera.rotation = lookAt(m_camera.position, {0, 1, 0});
        m_light.direction = {0.4f, -1.0f, 0.6f};
    }

    static engine::Quat lookAt(Vec3 from, Vec3 to) { return glm::quatLookAtLH(glm::normalize(to - from), Vec3{0, 1, 0}); }

    static Renderer3D::DrawItem item(const Mesh& mesh, Vec3 at, Color color, Vec3 scale = {1, 1, 1})
    {
        Renderer3D::DrawItem d;
        d.mesh = &mesh;
        d.model = glm::scale(glm::translate(glm::mat4(1), at), scale);
        d.material.color = color;
        return d;
    }

    // Renders and keeps the pixels (rows from the bottom, as GL reads them).
    void draw(const std::vector<Renderer3D::DrawItem>& items, const std::vector<Renderer3D::Line>& lines = {},
              const std::vector<Renderer3D::Particle>& particles = {})
    {
        m_renderer->render(m_camera, kW, kH, items, lines, particles, m_light, m_fog, m_sky);
        m_pixels.assign(static_cast<size_t>(kW) * kH * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    Rgb at(int x, int y) const
    {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Rgb atWorld(Vec3 p) const
    {
        const Vec3 s = Renderer3D::worldToScreen(m_camera, kW, kH, p);
        return at(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    void savePng(const std::string& name) const
    {
        std::filesystem::create_directories(ZOLT_TEST_OUT_DIR);
        const std::string path = std::string(ZOLT_TEST_OUT_DIR) + "/" + name + ".png";
        // PNG rows go top first.
        stbi_write_png(path.c_str(), kW, kH, 4, m_pixels.data() + static_cast<size_t>(kW) * 4 * (kH - 1), -kW * 4);
    }

    Renderer3D* m_renderer = nullptr;
    Renderer3D::Camera m_camera;
    Renderer3D::DirectionalLight m_light;
    Renderer3D::Fog m_fog;
    Color m_sky{0.45f, 0.65f, 0.9f, 1};
    std::vector<uint8_t> m_pixels;
};

float distance(Rgb a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

const Color kRed{0.85f, 0.1f, 0.1f, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

} // namespace

TEST_F(RendererGl, LitRedBoxOnGreyGroundUnderTheSky)
{
    const Mesh box = Mesh::box({2, 2, 2});
    const Mesh ground = Mesh::plane(60, 60, 6, 6);
    draw({item(ground, {0, 0, 0}, kGrey), item(box, {0, 1, 0}, kRed)});
    savePng("lit_box");

    const Rgb centre = atWorld({0, 1, 0});
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_GT(centre.r, 2.5f * centre.g);
    EXPECT_GT(centre.r, 2.5f * centre.b);

    // The camera sees the top, the front (-z) and the right (+x) faces; the light comes from above,
    // front-left, so the three differ clearly and the right face is in shade.
    const Rgb top = atWorld({0, 2, 0}), front = atWorld({0, 1, -1}), right = atWorld({1, 1, 0});
    EXPECT_GT(top.r, front.r + 0.05f);
    EXPECT_GT(front.r, right.r + 0.05f);
    EXPECT_GT(right.r, 0.05f) << "ambient light keeps the shaded face from going black";

    const Rgb floor = atWorld({-5, 0, 3});
    EXPECT_NEAR(floor.r, floor.g, 0.03f);
    EXPECT_NEAR(floor.g, floor.b, 0.05f);
    EXPECT_GT(floor.brightness(), 0.2f);

    // The top row is above the horizon: the sky's clear colour, untouched.
    EXPECT_LT(distance(at(kW / 2, kH - 1), m_sky), 0.02f);
}

TEST_F(RendererGl, PicturesAreNotMirroredAndMatchTheProjection)
{
    // A small box to the right and ahead must appear where worldToScreen says, on the right half.
    const Mesh box = Mesh::box({0.6f, 0.6f, 0.6f});
    m_camera.position = {0, 1, -10};
    m_camera.rotation = {1, 0, 0, 0};
    Renderer3D::DrawItem d = item(box, {3, 1, 2}, {1, 0, 0, 1});
    d.material.unlit = true;
    draw({d});
    savePng("mirror_check");
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (const Rgb p = at(x, y); p.r > 0.9f && p.g < 0.1f) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++count;
            }
    ASSERT_GT(count, 20);
    const Vec3 expected = Renderer3D::worldToScreen(m_camera, kW, kH, {3, 1, 2});
    EXPECT_GT(expected.x, kW / 2.0f);
    EXPECT_NEAR(sx / count, expected.x, 3.0);
    EXPECT_NEAR(sy / count, expected.y, 3.0);
}

TEST_F(RendererGl, FogTintsFarObjects)
{
    const Mesh box = Mesh::box({2, 2, 2});
    m_camera.position = {0, 1, -5};
    m_camera.rotation = {1, 0, 0, 0};
    const Vec3 nearPos{-1.5f, 1, 5}, farPos{14, 1, 90};
    auto scene = [&] { draw({item(box, nearPos, kRed), item(box, farPos, kRed, {5, 5, 5})}); };

    scene();
    const Rgb farClear = atWorld(farPos + Vec3{0, 0, -5});
    m_fog = {true, {0.8f, 0.8f, 0.85f, 1}, 10, 120};
    scene();
    savePng("fog");
    const Rgb nearFog = atWorld(nearPos + Vec3{0, 0, -1}), farFog = atWorld(farPos + Vec3{0, 0, -5});
    EXPECT_GT(farClear.r, 2.5f * farClear.g) << "without fog the far box is plainly red";
    EXPECT_LT(distance(farFog, m_fog.color), 0.5f * distance(nearFog, m_fog.color));
    EXPECT_GT(farFog.g, farClear.g + 0.3f);
    EXPECT_GT(nearFog.r, 2.0f * nearFog.g) << "a near box keeps its colour";
}

TEST_F(RendererGl, HalfTransparentBoxBlendsOverWhatIsBehindIt)
{
    const Mesh box = Mesh::box({2, 2, 2});
    const Mesh ground = Mesh::plane(60, 60);
    // The glass box comes first in the list: the renderer must still draw it after the red box.
    Renderer3D::DrawItem glass = item(box, {0, 1.2f, -3}, {0.1f, 0.2f, 1.0f, 0.5f}, {1.5f, 1.2f, 0.3f});
    draw({glass, item(ground, {0, 0, 0}, kGrey), item(box, {0, 1, 0}, kRed)});
    savePng("transparent");
    const Rgb mixed = atWorld({0, 1.2f, -3.3f});

    glass.material.color.a = 1;
    draw({glass, item(ground, {0, 0, 0}, kGrey), item(box, {0, 1, 0}, kRed)});
    const Rgb solid = atWorld({0, 1.2f, -3.3f});

    EXPECT_GT(mixed.r, solid.r + 0.1f) << "the red box shows through";
    EXPECT_GT(mixed.b, 0.2f) << "and the glass tints it blue";
    EXPECT_LT(solid.r, 0.15f);
}

TEST_F(RendererGl, BeamsAndParticlesShow)
{
    const Mesh ground = Mesh::plane(60, 60);
    m_camera.position = {0, 2, -10};
    m_camera.rotation = {1, 0, 0, 0};
    const Renderer3D::Line beam{{-4, 2, 0}, {4, 2, 0}, 0.3f, 0.3f, {1, 1, 0, 1}};
    // A tracer flying away from the camera (the usual view of own shots) must still have width.
    const Renderer3D::Line receding{{-3, 3.5f, 0}, {-3, 3.5f, 10}, 0.4f, 0.4f, {0, 1, 0, 1}};
    const Renderer3D::Particle spark{{3, 3.5f, 0}, 1.0f, {1, 0.5f, 0, 1}};
    const Renderer3D::Particle glow{{0, 6, 5}, 4.0f, {1, 1, 1, 1}}; // against the sky
    draw({item(ground, {0, 0, 0}, kGrey)}, {beam, receding}, {spark, glow});
    savePng("beam_particles");

    const Rgb onBeam = atWorld({1, 2, 0});
    EXPECT_GT(onBeam.r, 0.9f);
    EXPECT_GT(onBeam.g, 0.9f);
    EXPECT_LT(onBeam.b, 0.1f);
    // A beam is solid across its whole width, not soft at its sides like a particle.
    const Rgb nearBeamSide = atWorld({1, 2.12f, 0});
    EXPECT_GT(nearBeamSide.r, 0.9f);
    EXPECT_GT(nearBeamSide.g, 0.9f);
    EXPECT_GT(atWorld({-3, 3.5f, 5}).g, 0.8f);
    // The spark is solid in its middle and soft at its rim.
    const Rgb sparkMid = atWorld(spark.position);
    EXPECT_GT(sparkMid.r, 0.9f);
    EXPECT_NEAR(sparkMid.g, 0.5f, 0.05f);
    const Rgb sparkRim = atWorld(spark.position + Vec3{0.45f, 0, 0});
    EXPECT_LT(distance(sparkRim, m_sky), distance(sparkMid, m_sky));
    // A soft sprite fades alike all round, by the distance from its middle alone, and leaves the
    // sky untouched beyond its round edge, where its square's corners were.
    for (int k = 0; k < 16; ++k) {
        const float a = 3.14159265f * float(k) / 8;
        const Vec3 way{std::cos(a), std::sin(a), 0};
        for (const float r : {0.7f, 0.9f}) {
            const float t = (r - 0.5f) / 0.5f, alpha = 1 - t * t * (3 - 2 * t);
            EXPECT_NEAR(atWorld(glow.position + way * (glow.size * 0.5f * r)).r, m_sky.r + alpha * (1 - m_sky.r), 0.04f)
                << "at " << r << " of the way out, " << k * 22.5f << " degrees round";
        }
    }
    for (const Vec3 corner : {Vec3{1, 1, 0}, Vec3{-1, 1, 0}, Vec3{1, -1, 0}, Vec3{-1, -1, 0}})
        EXPECT_LT(distance(atWorld(glow.position + corner * (glow.size * 0.5f * 0.97f)), m_sky), 0.01f);
}

TEST_F(RendererGl, TextureOffsetScrollsAndEditedMeshesReupload)
{
    // Half black, half white: shifting the texture by half a width swaps the halves, as the tank
    // tracks scroll their texture.
    const std::vector<uint8_t> bw{0, 0, 0, 255, 255, 255, 255, 255};
    auto stripes = engine::Texture::fromRgba(2, 1, bw, std::cerr);
    Mesh wall = Mesh::box({8, 8, 0.1f});
    m_camera.position = {0, 0, -6};
    m_camera.rotation = {1, 0, 0, 0};
    Renderer3D::DrawItem d = item(wall, {0, 0, 0}, {1, 1, 1, 1});
    d.material.texture = stripes;
    d.material.unlit = true;
    draw({d});
    const Rgb left = atWorld({-2, 0, -0.05f}), right = atWorld({2, 0, -0.05f});
    EXPECT_LT(left.brightness(), 0.2f) << "the texture's left column is on the left of the face we see";
    EXPECT_GT(right.brightness(), 0.8f);

    d.material.textureOffset = {0.5f, 0};
    draw({d});
    savePng("texture_offset");
    EXPECT_GT(atWorld({-2, 0, -0.05f}).brightness(), 0.8f);
    EXPECT_LT(atWorld({2, 0, -0.05f}).brightness(), 0.2f);

    // Painting the texture again reaches the screen through the version counter.
    stripes->fill(engine::Color{1, 0, 0, 1});
    draw({d});
    EXPECT_GT(atWorld({-2, 0, -0.05f}).r, 0.9f);
    EXPECT_LT(atWorld({-2, 0, -0.05f}).g, 0.1f);

    // Edited triangles are uploaded again; a copy gets its own buffers.
    d.material.texture.reset();
    for (Vec3& p : wall.positions)
        p.x += 10;
    wall.markChanged();
    draw({d});
    EXPECT_LT(distance(atWorld({0, 0, -0.05f}), m_sky), 0.02f) << "the moved wall left the view";
    const Mesh copy = wall;
    EXPECT_TRUE(wall.gpu.get());
    EXPECT_FALSE(copy.gpu.get());

    // Items with no mesh or a damaged mesh are skipped, not drawn from garbage.
    Mesh broken = Mesh::box({1, 1, 1});
    broken.indices.push_back(12345);
    Renderer3D::DrawItem none;
    draw({none, item(broken, {0, 0, 0}, kRed)});
    EXPECT_LT(distance(at(kW / 2, kH / 2), m_sky), 0.02f);
}

TEST_F(RendererGl, PlainAndPicturedSurfacesShadeAlikeAndPreparingShadersLeavesNoTrace)
{
    // A plain surface and one with a white picture go through different shaders: under light, fog,
    // glow and see-through paint they must still give the same pixels.
    auto white = engine::Texture::solid({1, 1, 1, 1});
    const Mesh box = Mesh::box({2, 2, 2});
    m_fog = {true, {0.7f, 0.6f, 0.5f, 1}, 4, 20};
    std::vector<Renderer3D::DrawItem> items = {item(box, {-2, 1, 2}, kRed),
                                               item(box, {2, 1, 6}, {0.2f, 0.4f, 0.9f, 0.5f})};
    items[0].material.emission = {0.2f, 0.1f, 0, 1};
    draw(items);
    const std::vector<uint8_t> plain = m_pixels;
    for (auto& d : items) d.material.texture = white;
    draw(items);
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += std::abs(int(plain[i]) - int(m_pixels[i])) > 1;
    EXPECT_EQ(differing, 0);

    // The preparation draws into the framebuffer and changes GL state; the next frame is as if it never ran.
    m_renderer->prepareShaders();
    draw(items);
    differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += std::abs(int(plain[i]) - int(m_pixels[i])) > 1;
    EXPECT_EQ(differing, 0);
}

TEST_F(RendererGl, AMendedMeshIsDrawnAgain)
{
    // Whether a mesh can be drawn is checked once per change: mending it and saying so brings it back.
    Mesh box = Mesh::box({3, 3, 3});
    const uint32_t kept = box.indices[0];
    box.indices[0] = 12345;
    draw({item(box, {0, 1, 0}, kRed)});
    EXPECT_LT(distance(atWorld({0, 1, 0}), m_sky), 0.02f);
    box.indices[0] = kept;
    box.markChanged();
    draw({item(box, {0, 1, 0}, kRed)});
    EXPECT_GT(distance(atWorld({0, 1, 0}), m_sky), 0.2f);
}
