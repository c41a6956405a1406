#pragma once
// The view on a GL context: draws the 3D world through the main camera, then the GUI over it.
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine.hpp"
#include "platform/renderer3d.hpp"

namespace engine {

class GuiRenderer;

class GlView : public View {
public:
    // Needs the window's GL context current. The 3D renderer's shaders are built when a camera
    // first looks or the shaders are prepared, not before the first frame (the splash has none).
    GlView();
    ~GlView() override;
    // Every visible mesh, line and particle stream of the scene, lit and fogged as the scene's
    // settings say; with no camera the frame is the bare sky.
    void renderWorld(Scene& scene, int width, int height) override;
    void renderGui(Gui& gui, int width, int height) override;
    // The game window's shaders are all built on its second frame (the start-up splash's), so that
    // none is built at its first use in the middle of a battle. Screenshot runs skip it.
    void prepareShadersSoon() { m_prepareAtFrame = m_frames + 2; }
    // The seconds the preparation took, once: the window's clock counts them toward the splash.
    float takePreparedSeconds() { return std::exchange(m_preparedSeconds, 0.f); }
    // What the last world frame drew: meshes and their triangles (for benchmarks).
    size_t lastItems() const { return m_items.size(); }
    size_t lastTriangles() const;
    // What the last world frame sent to GL after culling: draw calls and their triangles.
    Renderer3D::FrameStats lastDrawn() const { return m_world ? m_world->lastFrameStats() : Renderer3D::FrameStats{}; }

private:
    Renderer3D* worldRenderer();

    std::unique_ptr<GuiRenderer> m_gui;
    std::unique_ptr<Renderer3D> m_world;
    bool m_worldTried = false; // made once; nullptr after a failure
    long m_frames = 0, m_prepareAtFrame = 0;
    float m_preparedSeconds = 0;
    // Reused each frame so a steady scene allocates nothing.
    std::vector<Renderer3D::DrawItem> m_items;
    std::vector<Renderer3D::Line> m_lines;
    std::vector<Renderer3D::Particle> m_particles;
};

} // namespace engine
