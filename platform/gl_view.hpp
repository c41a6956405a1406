#pragma once
// The view on a GL context: clears the frame, draws the 3D world, then the GUI over it.
#include <iosfwd>
#include <memory>

#include "platform/engine.hpp"

namespace engine {

class GuiRenderer;

class GlView : public View {
public:
    // Needs the window's GL context current.
    GlView();
    ~GlView() override;
    void renderWorld(Scene& scene, int width, int height) override;
    void renderGui(Gui& gui, int width, int height) override;

private:
    std::unique_ptr<GuiRenderer> m_gui;
};

} // namespace engine
