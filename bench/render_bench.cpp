// Frame cost of the 3D renderer on an offscreen 1280x720 context: an empty sky frame against a
// battle view with about 300 draw items, tracers and explosion particles.
#include "platform/particles.hpp"
#include "platform/renderer3d.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

// renderer stays null when any set-up step fails, and that null is the one sign of failure the
// benchmarks test before they draw.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer3D> renderer;
};

Context& context()
{
    // The static is initialised on the first call, so both benchmarks share one window and one GL
    // context. A failed set-up is kept as well: later calls get the same incomplete Context and do
    // not try again.
    static Context c = [] {
        Context x;
        // The last argument 0 keeps a value already in the environment, so a caller can pick
        // another driver. It has to be set before SDL_Init, which chooses the video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return x;
        // GL attributes take effect when the window and context are created, so they must come
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        x.window = SDL_CreateWindow("render bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (x.window)
            x.gl = SDL_GL_CreateContext(x.window);
        // Creating the context also makes it current, which GL calls on this thread depend on.
        if (x.gl)
            x.renderer = Renderer3D::create(std::cerr);
        return x;
    }();
    return c;
}

Renderer3D::Camera battleCamera()
{
    Renderer3D::Camera cam;
    cam.position = {0, 6, -14};
    // The look direction must have unit length; here it is (0, -5, 24) before normalising, a
    // slight downward view along +Z.
    cam.rotation = glm::quatLookAtLH(glm::normalize(Vec3{0, 1, 10} - cam.position), Vec3{0, 1, 0});
    return cam;
}

// Each DrawItem points at a mesh member of this same object, so a Battle must stay where it was
// built for as long as its items are drawn; a copy's items would still point into the original.
struct Battle {
    Mesh terrain = Mesh::heightfield(200, 200, 64, 64, [](float x, float z) {
        return 1.5f * std::sin(x * 0.08f) * std::cos(z * 0.06f);
    });
    Mesh hull = Mesh::box({2.2f, 0.8f, 3.2f});
    Mesh turret = Mesh::cylinder(0.6f, 0.5f, 16);
    Mesh barrel = Mesh::cylinder(0.12f, 2.0f, 8);
    Mesh rock = Mesh::sphere(1.0f, 12, 8);
    Mesh crate = Mesh::wedge({3, 1.5f, 4});
    std::vector<Renderer3D::DrawItem> items;
    std::vector<Renderer3D::Line> lines;
    std::vector<Renderer3D::Particle> particles;

    Battle()
    {
        auto add = [&](const Mesh& m, glm::mat4 model, Color c) {
            Renderer3D::DrawItem d;
            d.mesh = &m;
            d.model = model;
            d.material.color = c;
            items.push_back(d);
        };
        add(terrain, glm::translate(glm::mat4(1), Vec3{-100, 0, -60}), Color::from255(150, 110, 80));
        // 12 vehicles of 4 parts each, then props to reach about 300 items.
        for (int v = 0; v < 12; ++v) {
            // Whole-number division and remainder lay out four columns 7 apart and three rows 12
            // apart. Vehicle 5 gets column 1 and row 1, so x = -3 and z = 18.
            const Vec3 at{(v % 4) * 7.0f - 10.0f, 0.5f, (v / 4) * 12.0f + 6.0f};
            const glm::mat4 root = glm::rotate(glm::translate(glm::mat4(1), at), v * 0.5f, Vec3{0, 1, 0});
            const Color team = v % 2 ? Color::from255(60, 90, 220) : Color::from255(220, 50, 50);
            add(hull, root, Color::from255(145, 143, 167));
            add(turret, glm::translate(root, Vec3{0, 0.65f, 0}), team);
            // A quarter turn in radians about X carries the mesh's Y axis onto the vehicle's Z
            // axis.
            add(barrel, glm::rotate(glm::translate(root, Vec3{0, 0.7f, 1.2f}), 1.5708f, Vec3{1, 0, 0}),
                Color::from255(81, 81, 106));
            Renderer3D::DrawItem shield;
            shield.mesh = &rock;
            shield.model = glm::scale(glm::translate(root, Vec3{0, 0.5f, 0}), Vec3{2.2f});
            shield.material.color = {0.3f, 0.8f, 1.0f, 0.25f};
            items.push_back(shield);
        }
        // Terrain and vehicles make 1 + 12 * 4 = 49 items, so this adds 251 props. Counting by
        // items.size() keeps the total at 300 if the vehicle parts change.
        for (int i = 0; static_cast<int>(items.size()) < 300; ++i) {
            // The remainders scatter props without random numbers, so runs draw the same scene.
            // For i = 5, 185 mod 160 = 25 gives x = -55, and 265 mod 150 = 115 gives z = 95.
            const Vec3 at{std::fmod(i * 37.0f, 160.0f) - 80.0f, 0.3f, std::fmod(i * 53.0f, 150.0f) - 20.0f};
            add(i % 3 ? rock : crate, glm::translate(glm::mat4(1), at), Color::from255(90 + i % 60, 80, 70));
        }
        for (int i = 0; i < 20; ++i)
            lines.push_back({{i * 1.0f - 10, 1.5f, 5}, {i * 1.5f - 15, 1.2f, 40}, 0.5f, 0.5f, {1, 0.9f, 0.5f, 0.7f}});
        ParticleEmitter::Settings s;
        s.speed = 3;
        s.speedJitter = 4;
        s.lifetime = 1.5f;
        s.startColor = {1, 0.6f, 0.1f, 1};
        s.endColor = {0.2f, 0.2f, 0.2f, 0};
        ParticleEmitter boom(5, s);
        boom.setPose({2, 1, 20}, {1, 0, 0, 0});
        // The burst is aged 0.3 s of its 1.5 s lifetime and captured once. The frames draw that
        // fixed list, so particle simulation stays out of the timing.
        boom.emit(200);
        boom.update(0.3f);
        boom.appendParticles(particles);
    }
};

void BM_EmptyFrame(benchmark::State& state)
{
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen on a machine with Mesa)");
        return;
    }
    const Renderer3D::Camera cam = battleCamera();
    for (auto _ : state) {
        c.renderer->render(cam, kW, kH, {}, {}, {}, {}, {}, {0.45f, 0.65f, 0.9f, 1});
        // glFinish waits until the GL work is complete; without it the loop could time little more
        // than issuing the commands.
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BattleFrame(benchmark::State& state)
{
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen on a machine with Mesa)");
        return;
    }
    // Built ahead of the loop, so making meshes and items is not timed.
    Battle battle;
    const Renderer3D::Camera cam = battleCamera();
    // The fog has the same colour as the background passed to render, so distant objects fade into
    // the sky.
    Renderer3D::Fog fog{true, {0.7f, 0.72f, 0.8f, 1}, 40, 180};
    for (auto _ : state) {
        c.renderer->render(cam, kW, kH, battle.items, battle.lines, battle.particles, {}, fog, {0.7f, 0.72f, 0.8f, 1});
        glFinish();
    }
    state.counters["items"] = static_cast<double>(battle.items.size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
