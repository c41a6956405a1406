#include "platform/gui_renderer.hpp"

#include "platform/gl_shader.hpp"
#include "platform/gl_texture.hpp"
#include "platform/gui.hpp"
#include "platform/texture.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <span>
#include <ostream>
#include <string>
#include <utility>

namespace engine {

namespace {

// The body is shared by desktop GL and GLES; only the prefix differs.
const char* kVertexBody = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
uniform vec2 uUvScale;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV * uUvScale;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vColor * texture(uTex, vUV);
}
)";

// GL state the GUI changes and puts back, so the 3D renderer's settings survive the GUI pass.
struct SavedState {
    GLint program = 0, vao = 0, arrayBuffer = 0, texture = 0, activeTexture = 0;
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLfloat clearColor[4] = {};
    GLboolean blend = 0, cull = 0, depth = 0, scissorTest = 0;

    void save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    }
    static void setEnabled(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void restore() const {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        setEnabled(GL_BLEND, blend);
        setEnabled(GL_CULL_FACE, cull);
        setEnabled(GL_DEPTH_TEST, depth);
        setEnabled(GL_SCISSOR_TEST, scissorTest);
    }
};

// Framebuffer pixels of a draw command that is one opaque rectangle of one colour, straight on
// the screen, already cut to the command's scissor; none for anything else. Software GL fills
// such a block with a scissored clear several times faster than it shades the same quad, and
// the pixels come out the same: an opaque colour blended over anything is that colour, and the
// pixels taken are those whose centres lie inside, as the rasteriser takes them.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // framebuffer pixels, rows from the bottom; x1, y1 exclusive
    ImU32 color = 0;
};

bool solidBlock(const ImDrawList& list, const ImDrawCmd& cmd, ImVec2 origin, ImVec2 whiteUv, float sx, float sy,
                int framebufferH, const int scissor[4], PixelBox& out) {
    // A filled rectangle is four corners clockwise from the top left, in two triangles 0 1 2 and 0 2 3.
    if (cmd.ElemCount != 6) return false;
    const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
    const ImDrawIdx i0 = idx[0];
    const ImDrawIdx shape[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        if (idx[i] != i0 + shape[i]) return false;
    if (i0 + 4u > static_cast<unsigned>(list.VtxBuffer.Size) - cmd.VtxOffset) return false;
    const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset + i0;
    for (int i = 0; i < 4; ++i)
        if (v[i].uv.x != whiteUv.x || v[i].uv.y != whiteUv.y || v[i].col != v[0].col) return false;
    if ((v[0].col >> IM_COL32_A_SHIFT & 0xFF) != 0xFF) return false;
    const float minX = v[0].pos.x - origin.x, minY = v[0].pos.y - origin.y;
    const float maxX = v[2].pos.x - origin.x, maxY = v[2].pos.y - origin.y;
    if (v[1].pos.x != v[2].pos.x || v[1].pos.y != v[0].pos.y || v[3].pos.x != v[0].pos.x || v[3].pos.y != v[2].pos.y)
        return false;
    if (!(maxX >= minX && maxY >= minY)) return false;
    // The rasteriser first snaps corners to its 1/256-pixel grid, which also absorbs the rounding
    // of the projection. A centre on the left or the lower edge of the block is inside it, on the
    // right or the upper edge outside (rows count from the bottom, as GL's do).
    const auto snap = [](float edge) { return std::round(edge * 256.f) / 256.f; };
    const auto column = [&](float edge) { return static_cast<int>(std::ceil(snap(edge * sx) - 0.5f)); };
    const auto row = [&](float top) { return static_cast<int>(std::ceil(snap(framebufferH - top * sy) - 0.5f)); };
    out.x0 = std::max(column(minX), scissor[0]);
    out.x1 = std::min(column(maxX), scissor[0] + scissor[2]);
    out.y0 = std::max(row(maxY), scissor[1]);
    out.y1 = std::min(row(minY), scissor[1] + scissor[3]);
    out.color = v[0].col;
    return true;
}

} // namespace

std::unique_ptr<GuiRenderer> GuiRenderer::create(std::ostream& err) {
    std::unique_ptr<GuiRenderer> r(new GuiRenderer());
    if (!r->build(err)) return nullptr;
    return r;
}

bool GuiRenderer::build(std::ostream& err) {
    m_gles = !epoxy_is_desktop_gl();
    m_program = buildShaderProgram(kVertexBody, kFragmentBody, "gui renderer", err);
    if (!m_program) return false;
    m_projLoc = glGetUniformLocation(m_program, "uProj");
    m_texLoc = glGetUniformLocation(m_program, "uTex");
    m_uvScaleLoc = glGetUniformLocation(m_program, "uUvScale");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    return true;
}

// Blending over the frame with no depth or culling, clipped by the scissor, and our program,
// buffers and projection bound: the state every GUI draw runs in.
void GuiRenderer::bindPipeline(const float proj[16]) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_projLoc, 1, GL_FALSE, proj);
    glUniform1i(m_texLoc, 0);
    glUniform2f(m_uvScaleLoc, 1.f, 1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
}

void GuiRenderer::prepareShaders() {
    SavedState saved;
    saved.save();
    glViewport(0, 0, 1, 1);
    const float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bindPipeline(proj);
    glScissor(0, 0, 1, 1);
    const ImDrawVert vertices[3] = {{{-1, -1}, {0, 0}, 0}, {{3, -1}, {1, 0}, 0}, {{-1, 3}, {0, 1}, 0}};
    const ImDrawIdx indices[3] = {0, 1, 2};
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STREAM_DRAW);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    // Every picture goes up with sides that are powers of two (upload), so two shaders serve them
    // all: colour pictures and coverage ones (the glyphs).
    const Texture colour(1, 1);
    const std::uint8_t covered[1] = {255};
    const auto glyphs = Texture::fromCoverage(1, 1, std::span<const std::uint8_t>(covered, 1), std::cerr);
    for (const Texture* picture : {&colour, static_cast<const Texture*>(glyphs.get())}) {
        if (!picture) continue;
        glBindTexture(GL_TEXTURE_2D, upload(*picture));
        glDrawElements(GL_TRIANGLES, 3, indexType, nullptr);
        glFinish();
    }
    saved.restore();
    releaseDeadTextures();
}

GuiRenderer::~GuiRenderer() {
    releaseDeadTextures();
    if (m_ebo) glDeleteBuffers(1, &m_ebo);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_program) glDeleteProgram(m_program);
}

void GuiRenderer::releaseDeadTextures() {
    if (m_released->empty()) return;
    glDeleteTextures(static_cast<GLsizei>(m_released->size()), m_released->data());
    m_released->clear();
}

unsigned GuiRenderer::upload(const Texture& texture) {
    Texture::GpuSlot& slot = texture.gpu();
    const bool ours = slot.id != 0 && slot.releaseQueue.lock() == m_released;
    if (!ours) {
        glGenTextures(1, &slot.id);
        slot.releaseQueue = m_released;
        slot.uploadedVersion = 0;
        slot.uploadedWidth = slot.uploadedHeight = 0;
        glBindTexture(GL_TEXTURE_2D, slot.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (slot.uploadedVersion != texture.version()) {
        glBindTexture(GL_TEXTURE_2D, slot.id);
        // Software GL builds its shader anew for each mix of sides that are or are not powers of
        // two, a tenth of a second or more each time: a picture goes up on a canvas of such sides.
        int canvasW = powerOfTwoAtLeast(texture.width()), canvasH = powerOfTwoAtLeast(texture.height());
        if (canvasW > m_maxTextureSize || canvasH > m_maxTextureSize) {
            canvasW = texture.width();
            canvasH = texture.height();
        }
        uploadTexturePixels(texture, slot.uploadedWidth == texture.width() && slot.uploadedHeight == texture.height(),
                            canvasW, canvasH);
        slot.uvScaleX = float(texture.width()) / float(canvasW);
        slot.uvScaleY = float(texture.height()) / float(canvasH);
        slot.uploadedVersion = texture.version();
        slot.uploadedWidth = texture.width();
        slot.uploadedHeight = texture.height();
    }
    return slot.id;
}

void GuiRenderer::render(const Gui& gui, int framebufferW, int framebufferH) {
    releaseDeadTextures();
    const ImDrawData* dd = gui.drawData();
    if (!dd || dd->CmdListsCount == 0 || framebufferW <= 0 || framebufferH <= 0) return;
    if (dd->DisplaySize.x <= 0 || dd->DisplaySize.y <= 0) return;

    SavedState saved;
    saved.save();
    glViewport(0, 0, framebufferW, framebufferH);

    const float l = dd->DisplayPos.x, r = dd->DisplayPos.x + dd->DisplaySize.x;
    const float t = dd->DisplayPos.y, b = dd->DisplayPos.y + dd->DisplaySize.y;
    const float proj[16] = {
        2.f / (r - l), 0, 0, 0, 0, 2.f / (t - b), 0, 0, 0, 0, -1.f, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1.f,
    };
    const float sx = framebufferW / dd->DisplaySize.x, sy = framebufferH / dd->DisplaySize.y;

    bindPipeline(proj);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const Texture* atlas = gui.fontAtlas().get();
    const ImVec2 whiteUv{gui.whitePixelUv().x, gui.whitePixelUv().y};
    const Texture* boundTexture = nullptr; // whose canvas share the shader has

    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned boundOffset = ~0u;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const float x0 = (cmd.ClipRect.x - dd->DisplayPos.x) * sx, y0 = (cmd.ClipRect.y - dd->DisplayPos.y) * sy;
            const float x1 = (cmd.ClipRect.z - dd->DisplayPos.x) * sx, y1 = (cmd.ClipRect.w - dd->DisplayPos.y) * sy;
            if (x1 <= x0 || y1 <= y0) continue;
            const auto* tex = static_cast<const Texture*>(cmd.GetTexID());
            if (!tex) continue;
            const int clip[4] = {static_cast<int>(x0), static_cast<int>(framebufferH - y1), static_cast<int>(x1 - x0),
                                 static_cast<int>(y1 - y0)};
            PixelBox block;
            if (tex == atlas && solidBlock(*list, cmd, dd->DisplayPos, whiteUv, sx, sy, framebufferH, clip, block)) {
                if (block.x1 > block.x0 && block.y1 > block.y0) {
                    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(block.color);
                    glScissor(block.x0, block.y0, block.x1 - block.x0, block.y1 - block.y0);
                    glClearColor(c.x, c.y, c.z, c.w);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
                continue;
            }
            glScissor(clip[0], clip[1], clip[2], clip[3]);
            glBindTexture(GL_TEXTURE_2D, upload(*tex));
            if (tex != boundTexture) {
                glUniform2f(m_uvScaleLoc, tex->gpu().uvScaleX, tex->gpu().uvScaleY);
                boundTexture = tex;
            }
            // Offsetting the attribute pointers stands in for a base vertex, which GLES 3.0 lacks.
            if (cmd.VtxOffset != boundOffset) {
                const std::size_t base = cmd.VtxOffset * sizeof(ImDrawVert);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
                boundOffset = cmd.VtxOffset;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                           reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    saved.restore();
}

} // namespace engine
