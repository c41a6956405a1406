#pragma once
// Draws a Gui pass with OpenGL: our own small GL3 renderer over ImGui draw data, whose texture ids
// are engine::Texture pointers uploaded lazily whenever their version changes.
#include <iosfwd>
#include <memory>
#include <vector>

namespace engine {

class Gui;
class Texture;

class GuiRenderer {
public:
    // Needs a current GL 3.3 core or GLES 3.0 context; nullptr with a message when the shaders fail.
    static std::unique_ptr<GuiRenderer> create(std::ostream& err);
    // Frees its GL objects; its context must be current.
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Draws the Gui's last finished pass over whatever the frame holds (the GUI comes after the 3D scene).
    // The pass's GUI pixels are stretched over the framebuffer, so a high-density screen stays sharp.
    void render(const Gui& gui, int framebufferW, int framebufferH);
    // Software GL builds the shader's machine code anew for each kind of picture: one draw of each
    // kind, into one pixel, keeps that work out of the first frame that shows such a picture (a
    // lock-on mark in the middle of a battle).
    void prepareShaders();
    // GL name of a texture, uploading it first when it is new or changed; other renderers may share it.
    unsigned upload(const Texture& texture);

private:
    void bindPipeline(const float proj[16]);
    GuiRenderer() = default;
    bool build(std::ostream& err);
    void releaseDeadTextures();

    unsigned m_program = 0, m_vao = 0, m_vbo = 0, m_ebo = 0;
    int m_projLoc = -1, m_texLoc = -1, m_uvScaleLoc = -1;
    int m_maxTextureSize = 16384;
    bool m_gles = false;
    std::shared_ptr<std::vector<unsigned>> m_released = std::make_shared<std::vector<unsigned>>();
};

} // namespace engine
