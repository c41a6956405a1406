/*
 * Gathers a scene's active meshes, lines and particles into flat lists and hands them to the 3D
 * renderer with the main camera, light and fog; the GUI has a renderer of its own. A renderer that
 * is null is passed over. renderWorld clears the frame, so renderGui has to come after it. Both
 * swap the size they are given for the window's drawable size when there is one.
 */
#include "platform/gl_view.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <iostream>

#include "platform/game_object.hpp"
#include "platform/gui_renderer.hpp"
#include "platform/render_components.hpp"

namespace engine {

namespace {

// A polyline becomes one ribbon per segment, its width running from start to end along the length.
void addLine(const LineRenderer& line, std::vector<Renderer3D::Line>& out)
{
    const std::vector<Vec3> points = line.worldPoints();
    if (points.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    // Points that all coincide would make widthAt divide by zero; written this way the test also
    // turns away a NaN length.
    if (!(total > 0)) return;
    const auto widthAt = [&](float along) {
        // Widths follow distance, not point count: with segments 1 and 3 long and a width going
        // from 1 to 3, the first runs from 1 to 1.5 and the second from 1.5 to 3, so they meet
        // evenly.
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

} // namespace

GlView::GlView() : m_gui(GuiRenderer::create(std::cerr)), m_world(Renderer3D::create(std::cerr)) {}

// Defaulted here, where GuiRenderer is a complete type, as unique_ptr needs that to delete it.
GlView::~GlView() = default;

namespace {

// The pixels the window really has: more than its size on a high-density screen.
void drawableSize(int& width, int& height)
{
    // With no current window, or a drawable size of zero, the caller's numbers stand.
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
        // m_frames counts only while a preparation is pending: asked for at 0, the target is 2,
        // the first frame counts to 1 and the second gets here.
        const auto start = std::chrono::steady_clock::now();
        if (m_world) m_world->prepareShaders();
        if (m_gui) m_gui->prepareShaders();
        // Added up, so the time is kept until takePreparedSeconds collects it.
        m_preparedSeconds += std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        m_prepareAtFrame = 0;
    }
    const Engine* engine = Engine::exists() ? &Engine::current() : nullptr;
    // Without an engine the default look applies and fog stays off.
    const WorldLook look = engine ? engine->worldLook : WorldLook{};
    const Camera* camera = Camera::mainIn(scene);
    if (!camera || !m_world) {
        glViewport(0, 0, width, height);
        glClearColor(look.sky.r, look.sky.g, look.sky.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); // a whole depth value is cheaper to clear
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
            // A borrowed pointer: the mesh must outlive the render call and any later
            // lastTriangles, which follows it again.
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
    m_world->render(camera->lens(), width, height, m_items, m_lines, m_particles, light, fog, look.sky);
}

void GlView::renderGui(Gui& gui, int width, int height)
{
    drawableSize(width, height);
    if (m_gui) m_gui->render(gui, width, height);
}

size_t GlView::lastTriangles() const
{
    size_t n = 0;
    // Counted per item before culling: a mesh of 100 triangles shown by three renderers adds 300.
    for (const auto& item : m_items) n += item.mesh ? item.mesh->triangleCount() : 0;
    return n;
}

} // namespace engine
