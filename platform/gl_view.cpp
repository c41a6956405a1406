#include "platform/gl_view.hpp"

#include <epoxy/gl.h>

#include <iostream>

#include "platform/gui_renderer.hpp"

namespace engine {

GlView::GlView() : m_gui(GuiRenderer::create(std::cerr)) {}

GlView::~GlView() = default;

void GlView::renderWorld(Scene&, int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlView::renderGui(Gui& gui, int width, int height)
{
    if (m_gui) m_gui->render(gui, width, height);
}

} // namespace engine
