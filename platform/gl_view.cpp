#include "platform/gl_view.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "platform/enclosure.hpp"
#include "platform/game_object.hpp"
#include "platform/gui_renderer.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"

namespace engine {

namespace {

// A polyline becomes one ribbon per segment, its width running from start to end along the length.
void addLine(const LineRenderer& line, std::vector<Renderer3D::Line>& out)
{
    const std::vector<Vec3> points = line.worldPoints();
    if (points.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    if (!(total > 0)) return;
    const auto widthAt = [&](float along) {
        return line.startWidth() + (line.endWidth() - line.startWidth()) * (along / total);
    };
    float along = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const float len = glm::length(points[i] - points[i - 1]);
        Renderer3D::Line seg;
        seg.a = points[i - 1];
        seg.b = points[i];
        seg.startWidth = widthAt(along);
        seg.endWidth = widthAt(along + len);
        seg.color = line.color();
        out.push_back(seg);
        along += len;
    }
}

// Leaves out the meshes that the arena's walls hide wholly from the eye. A mesh whose origin lies
// inside the ring reaches inside it, so only the few out beyond have their corners looked at.
void cullBehindEnclosure(const Scene& scene, Vec3 eye, std::vector<Renderer3D::DrawItem>& items)
{
    const auto* walls = scene.findObjectOfType<EnclosureWalls>();
    if (!walls) return;
    const Enclosure ring = walls->enclosure();
    std::erase_if(items, [&](const Renderer3D::DrawItem& item) {
        const Vec3 origin = Vec3(item.model[3]);
        if (std::fabs(origin.x - ring.centre.x) < ring.halfSize.x && std::fabs(origin.z - ring.centre.y) < ring.halfSize.y)
            return false;
        const Bounds local = item.mesh->bounds();
        Bounds world{Vec3(INFINITY), Vec3(-INFINITY)};
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                         corner & 4 ? local.max.z : local.min.z};
            const Vec3 w = Vec3(item.model * glm::vec4(p, 1.0f));
            world.min = glm::min(world.min, w);
            world.max = glm::max(world.max, w);
        }
        return hiddenByEnclosure(ring, eye, world);
    });
}

} // namespace

GlView::GlView() : m_gui(GuiRenderer::create(std::cerr)) {}

GlView::~GlView() = default;

namespace {

// The pixels the window really has: more than its size on a high-density screen.
void drawableSize(int& width, int& height)
{
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (dw > 0 && dh > 0) {
            width = dw;
            height = dh;
        }
    }
}

} // namespace

void GlView::renderWorld(Scene& scene, int width, int height)
{
    drawableSize(width, height);
    // Before this frame's drawing, which clears whatever the preparation left.
    if (m_prepareAtFrame && ++m_frames >= m_prepareAtFrame) {
        const auto start = std::chrono::steady_clock::now();
        if (Renderer3D* world = worldRenderer()) world->prepareShaders();
        if (m_gui) m_gui->prepareShaders();
        m_preparedSeconds += std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        m_prepareAtFrame = 0;
    }
    const Engine* engine = Engine::exists() ? &Engine::current() : nullptr;
    const WorldLook look = engine ? engine->worldLook : WorldLook{};
    const Camera* camera = Camera::mainIn(scene);
    if (!camera || !worldRenderer()) {
        glViewport(0, 0, width, height);
        glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); // see Renderer3D::render
        return;
    }

    m_items.clear();
    m_lines.clear();
    m_particles.clear();
    for (Component* c : scene.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
            if (!mesh->mesh()) continue;
            Renderer3D::DrawItem item;
            item.mesh = mesh->mesh().get();
            item.model = mesh->gameObject().localToWorld();
            item.material = mesh->material();
            m_items.push_back(std::move(item));
        } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
            addLine(*line, m_lines);
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
            if (particles->emitterIfAny()) particles->emitterIfAny()->appendParticles(m_particles);
        }
    }

    const Renderer3D::Camera lens = camera->lens();
    cullBehindEnclosure(scene, lens.position, m_items);

    Renderer3D::DirectionalLight light;
    light.direction = look.lightDirection;
    light.color = look.lightColor;
    light.intensity = look.lightIntensity;
    light.ambient = look.ambient;
    Renderer3D::Fog fog;
    fog.enabled = engine && engine->fogEnabled;
    fog.color = look.fogColor;
    fog.start = look.fogStart;
    fog.end = look.fogEnd;
    m_world->render(lens, width, height, m_items, m_lines, m_particles, light, fog, look.sky);
}

void GlView::renderGui(Gui& gui, int width, int height)
{
    drawableSize(width, height);
    if (m_gui) m_gui->render(gui, width, height);
}

Renderer3D* GlView::worldRenderer()
{
    if (!m_worldTried) {
        m_worldTried = true;
        m_world = Renderer3D::create(std::cerr);
    }
    return m_world.get();
}

size_t GlView::lastTriangles() const
{
    size_t n = 0;
    for (const auto& item : m_items) n += item.mesh ? item.mesh->triangleCount() : 0;
    return n;
}

} // namespace engine
