// Sections: GPU resources (meshes, textures) · set-up · frame · sprites · projection maths. The shader
// sources are in renderer3d_shaders.hpp.
#include "renderer3d.hpp"
#include "renderer3d_shaders.hpp"

#include "draw_runs.hpp"
#include "gl_shader.hpp"
#include "gl_texture.hpp"
#include "sprite_fade.hpp"
#include "texture.hpp"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

using namespace mesh_shaders;

glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The fragment stage's own uniforms; every other one is the vertex stage's.
bool fragmentUniform(int slot) { return slot == uAlpha || slot == uTexture; }

} // namespace

// A uniform of the mesh program in use: in a linked program, or in the vertex stage of separate
// ones (the pipeline's active stage), it is set as usual; a fragment stage's own is set in its
// program by name, which costs GL a lookup, so the many per-draw ones stay in the vertex stage.
template <class T>
void Renderer3D::setUniform(const Program& program, int slot, const T& value)
{
    const int at = program.locations[size_t(slot)];
    if (program.pipeline && fragmentUniform(slot)) {
        const unsigned id = program.fragment;
        if constexpr (std::is_same_v<T, int>) glProgramUniform1i(id, at, value);
        else if constexpr (std::is_same_v<T, float>) glProgramUniform1f(id, at, value);
        else if constexpr (std::is_same_v<T, glm::vec2>) glProgramUniform2fv(id, at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::vec3>) glProgramUniform3fv(id, at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::vec4>) glProgramUniform4fv(id, at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::mat3>) glProgramUniformMatrix3fv(id, at, 1, GL_FALSE, glm::value_ptr(value));
        else glProgramUniformMatrix4fv(id, at, 1, GL_FALSE, glm::value_ptr(value));
    } else {
        if constexpr (std::is_same_v<T, int>) glUniform1i(at, value);
        else if constexpr (std::is_same_v<T, float>) glUniform1f(at, value);
        else if constexpr (std::is_same_v<T, glm::vec2>) glUniform2fv(at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::vec3>) glUniform3fv(at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::vec4>) glUniform4fv(at, 1, glm::value_ptr(value));
        else if constexpr (std::is_same_v<T, glm::mat3>) glUniformMatrix3fv(at, 1, GL_FALSE, glm::value_ptr(value));
        else glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(value));
    }
}

void Renderer3D::useProgram(const Program& program)
{
    if (program.pipeline) {
        glUseProgram(0); // a program in use would hide the pipeline
        glBindProgramPipeline(program.pipeline);
    } else {
        glUseProgram(program.id);
    }
    m_currentProgram = &program;
}

// ---------------------------------------------------------------- GPU resources

struct MeshGraveyard {
    std::vector<unsigned> arrays, buffers;
};

struct MeshGpu {
    unsigned vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    int indexCount = 0;
    bool valid = false; // checked once per version: a mesh's indices are not walked every frame
    Vec3 centre{0};
    float radius = 0; // of the sphere around the mesh, from its centre
    std::weak_ptr<MeshGraveyard> graveyard;
    ~MeshGpu()
    {
        if (auto g = graveyard.lock()) {
            g->arrays.push_back(vao);
            g->buffers.insert(g->buffers.end(), {vbo, ebo});
        }
    }
};

void Renderer3D::uploadMesh(const Mesh& mesh)
{
    std::shared_ptr<MeshGpu>& gpu = mesh.gpu.get();
    // Buffers made by an earlier renderer (perhaps in a context that is gone) are not ours to use.
    if (gpu && gpu->graveyard.lock() != m_graveyard)
        gpu.reset();
    if (gpu && gpu->version == mesh.version)
        return;
    if (!gpu) {
        gpu = std::make_shared<MeshGpu>();
        gpu->graveyard = m_graveyard;
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ebo);
    }
    gpu->version = mesh.version;
    gpu->valid = !mesh.indices.empty() && mesh.valid();
    if (!gpu->valid) {
        gpu->indexCount = 0;
        return;
    }
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 8);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        const Vec2 uv = mesh.uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    gpu->indexCount = static_cast<int>(mesh.indices.size());
    gpu->centre = mesh.bounds().center();
    gpu->radius = 0.5f * glm::length(mesh.bounds().size());
}

unsigned Renderer3D::textureFor(const std::shared_ptr<Texture>& texture)
{
    if (!texture)
        return m_whiteTexture;
    TextureEntry& entry = m_textures[texture.get()];
    const bool sameOwner = entry.owner.lock() == texture;
    if (entry.id && sameOwner && entry.version == texture->version())
        return entry.id;
    if (!entry.id)
        glGenTextures(1, &entry.id);
    entry.owner = texture;
    entry.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, m_boundTexture = entry.id);
    uploadTexturePixels(*texture, false);
    // The smaller pictures are made here, not by glGenerateMipmap: software GL builds a shader of
    // its own for that at its first use, a fifth of a second of the start-up. A picture kept as
    // coverage, or one made white for want of pixels, is drawn from its one level.
    int w = texture->width(), h = texture->height();
    const bool mipmapped = !texture->isCoverage() && w > 0 && h > 0 &&
                           texture->bytes().size() >= static_cast<size_t>(w) * h * 4;
    std::vector<uint8_t> level;
    int levels = 0;
    for (int i = 1; mipmapped && (w > 1 || h > 1); ++i, ++levels) {
        level = halvedRgba(w, h, i == 1 ? texture->bytes() : std::span<const uint8_t>(level));
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    // A picture seen from afar (one texel to a pixel or less) takes its nearest texel from the
    // right mip level, which looks the same as blending four and costs a third less per pixel in
    // software GL; up close, where single texels would show as blocks, it is blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return entry.id;
}

void Renderer3D::freeDeadResources()
{
    if (!m_graveyard->arrays.empty()) {
        glDeleteVertexArrays(static_cast<GLsizei>(m_graveyard->arrays.size()), m_graveyard->arrays.data());
        glDeleteBuffers(static_cast<GLsizei>(m_graveyard->buffers.size()), m_graveyard->buffers.data());
        m_graveyard->arrays.clear();
        m_graveyard->buffers.clear();
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer3D::releaseTextures()
{
    for (auto& [key, entry] : m_textures)
        glDeleteTextures(1, &entry.id);
    m_textures.clear();
}

// ---------------------------------------------------------------- set-up

std::unique_ptr<Renderer3D> Renderer3D::create(std::ostream& err)
{
    std::unique_ptr<Renderer3D> renderer(new Renderer3D());
    if (!renderer->init(err))
        return nullptr;
    return renderer;
}

bool Renderer3D::init(std::ostream& err)
{
    m_graveyard = std::make_shared<MeshGraveyard>();
    // Errors left over from whoever used the context before are not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!buildSeparateMeshPrograms()) {
        m_meshProgram.id = buildShaderProgram(kMeshVertex, kMeshFragment, "renderer3d", err);
        const std::string plainVertex = std::string("#define PLAIN 1\n") + kMeshVertex;
        m_plainMeshProgram.id = buildShaderProgram(plainVertex.c_str(), kPlainMeshFragment, "renderer3d", err);
        for (Program* program : {&m_meshProgram, &m_plainMeshProgram})
            for (const char* name : kMeshUniformNames)
                program->locations.push_back(glGetUniformLocation(program->id, name));
    }
    m_spriteProgram.id = buildShaderProgram(kSpriteVertex, kSpriteFragment, "renderer3d", err);
    if (!(m_meshProgram.id || m_meshProgram.pipeline) || !(m_plainMeshProgram.id || m_plainMeshProgram.pipeline) ||
        !m_spriteProgram.id)
        return false;
    for (const char* name : kSpriteUniformNames)
        m_spriteProgram.locations.push_back(glGetUniformLocation(m_spriteProgram.id, name));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &m_spriteVao);
    glGenBuffers(1, &m_spriteVbo);
    glBindVertexArray(m_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        err << "renderer3d: GL error 0x" << std::hex << e << std::dec << " during set-up\n";
        return false;
    }
    return true;
}

bool Renderer3D::buildSeparateMeshPrograms()
{
    if (!separateStagesAvailable())
        return false;
    // A driver that cannot build them gets the linked programs; nothing to tell the player.
    std::ostringstream quiet;
    const std::string vertex = std::string("#define SEPARATE 1\n") + kMeshVertex;
    m_meshVertexStage = buildShaderStage(true, vertex.c_str(), "renderer3d", quiet);
    const std::string picturedFragment = std::string("#define SEPARATE 1\n") + kMeshFragment;
    const unsigned pictured = buildShaderStage(false, picturedFragment.c_str(), "renderer3d", quiet);
    const unsigned plain = buildShaderStage(false, kPlainSeparateFragment, "renderer3d", quiet);
    if (!m_meshVertexStage || !pictured || !plain) {
        for (unsigned id : {m_meshVertexStage, pictured, plain})
            if (id) glDeleteProgram(id);
        m_meshVertexStage = 0;
        return false;
    }
    for (auto [program, fragment] : {std::pair{&m_meshProgram, pictured}, std::pair{&m_plainMeshProgram, plain}}) {
        program->fragment = fragment;
        glGenProgramPipelines(1, &program->pipeline);
        glUseProgramStages(program->pipeline, GL_VERTEX_SHADER_BIT, m_meshVertexStage);
        glUseProgramStages(program->pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
        glActiveShaderProgram(program->pipeline, m_meshVertexStage);
        for (size_t slot = 0; slot < kMeshUniformNames.size(); ++slot)
            program->locations.push_back(glGetUniformLocation(
                fragmentUniform(int(slot)) ? fragment : m_meshVertexStage, kMeshUniformNames[slot]));
    }
    return true;
}

void Renderer3D::prepareShaders()
{
    // One small frame with every kind of surface the game draws: plain and pictured solids, a
    // plain see-through one (the shield), a ribbon and a sprite. No pictured surface of the game is
    // see-through, so that variant, a tenth of a second or more to build, is left to a first use.
    const Mesh box = Mesh::box({1, 1, 1});
    auto picture = std::make_shared<Texture>(4, 4, Color{1, 1, 1, 1});
    std::vector<DrawItem> items(3);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].mesh = &box;
        items[i].model = glm::translate(glm::mat4(1.0f), Vec3{0, 0, 3});
    }
    items[1].material.texture = picture;
    items[2].material.color.a = 0.5f;
    const std::vector<Line> lines = {Line{{0, 0, 3}, {0, 1, 3}, 0.1f, 0.1f, Color{1, 1, 1, 0.5f}}};
    const std::vector<Particle> particles = {Particle{{0, 0, 3}, 0.5f, Color{1, 1, 1, 0.5f}}};
    Fog fog;
    fog.enabled = true;
    render(Camera{}, 4, 4, items, lines, particles, DirectionalLight{}, fog, Color{0, 0, 0, 1});
    glFinish();
}

Renderer3D::~Renderer3D()
{
    // Meshes that outlive the renderer must not post their buffers to a graveyard nobody empties.
    if (m_graveyard)
        freeDeadResources();
    m_graveyard.reset();
    releaseTextures();
    if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
    if (m_spriteVbo) glDeleteBuffers(1, &m_spriteVbo);
    if (m_spriteVao) glDeleteVertexArrays(1, &m_spriteVao);
    for (const Program* program : {&m_meshProgram, &m_plainMeshProgram}) {
        if (program->id) glDeleteProgram(program->id);
        if (program->pipeline) glDeleteProgramPipelines(1, &program->pipeline);
        if (program->fragment) glDeleteProgram(program->fragment);
    }
    if (m_meshVertexStage) glDeleteProgram(m_meshVertexStage);
    if (m_spriteProgram.id) glDeleteProgram(m_spriteProgram.id);
}

// ---------------------------------------------------------------- frame

void Renderer3D::render(const Camera& camera, int width, int height, const std::vector<DrawItem>& items,
                        const std::vector<Line>& lines, const std::vector<Particle>& particles,
                        const DirectionalLight& light, const Fog& fog, Color clearColor)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    freeDeadResources();
    m_stats = {};

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    // The stencil is cleared with the depth though nothing uses it: they share each pixel's four
    // bytes, and software GL clears depth alone by reading back every pixel to keep its stencil.
    glStencilMask(0xff);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // see the winding rule in mesh.hpp
    glDisable(GL_BLEND);

    const glm::mat4 viewProj = projectionMatrix(camera, width, height) * viewMatrix(camera);
    Vec3 lightDir = light.direction;
    lightDir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : Vec3{0, -1, 0};
    const glm::vec3 lightColor = rgb(light.color) * std::max(light.intensity, 0.0f);
    const glm::vec3 ambient = rgb(light.ambient);
    const glm::vec3 fogColor = rgb(fog.color);
    for (const Program* program : {&m_plainMeshProgram, &m_meshProgram}) {
        const Program& p = *program;
        useProgram(p);
        setUniform(p, uViewProj, viewProj);
        setUniform(p, uLightDir, lightDir);
        setUniform(p, uLightColor, lightColor);
        setUniform(p, uAmbient, ambient);
        setUniform(p, uCameraPos, camera.position);
        setUniform(p, uFogOn, fog.enabled ? 1 : 0);
        setUniform(p, uFogColor, fogColor);
        setUniform(p, uFogStart, fog.start);
        setUniform(p, uFogEnd, fog.end);
        setUniform(p, uTexture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    m_boundTexture = 0; // the GUI pass binds its own between frames
    for (int i = 0; i < 2; ++i) {
        m_lastValues[i].reset();
        m_lastAlpha[i].reset();
    }

    // Only what the camera can see is drawn (a sphere round each mesh against the six sides of
    // the view), opaque surfaces near to far, so the depth test spares the pixels hidden behind them.
    // "Far" is the far side of each mesh's sphere: a big floor goes after the rocks and vehicles
    // standing on it, which hide more of it than it hides of them.
    glm::vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = glm::row(viewProj, 3) + glm::row(viewProj, i);
        planes[2 * i + 1] = glm::row(viewProj, 3) - glm::row(viewProj, i);
    }
    auto worldRadius = [](const DrawItem& item) {
        const float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                      glm::length(Vec3(item.model[2]))});
        return item.mesh->gpu.get()->radius * scale;
    };
    auto visible = [&](const DrawItem& item) {
        const MeshGpu& gpu = *item.mesh->gpu.get();
        const Vec3 centre = Vec3(item.model * glm::vec4(gpu.centre, 1.0f));
        const float radius = worldRadius(item);
        for (const glm::vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius * glm::length(Vec3(p))) return false;
        return true;
    };
    m_transparent.clear();
    std::vector<std::pair<float, const DrawItem*>> opaque;
    opaque.reserve(items.size());
    for (const DrawItem& item : items) {
        if (!item.mesh)
            continue;
        uploadMesh(*item.mesh);
        if (!item.mesh->gpu.get()->valid || !visible(item))
            continue;
        if (item.material.isTransparent()) {
            m_transparent.push_back(&item);
            continue;
        }
        const Vec3 centre = Vec3(item.model * glm::vec4(item.mesh->gpu.get()->centre, 1.0f));
        opaque.emplace_back(glm::length(centre - camera.position) + worldRadius(item), &item);
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The picture stands for the whole state: a surface with none has the plain program.
    std::vector<DrawPlace> places(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i) {
        const DrawItem& item = *opaque[i].second;
        places[i] = {item.material.texture.get(), Vec3(item.model * glm::vec4(item.mesh->gpu.get()->centre, 1.0f)),
                     worldRadius(item), item.mesh->planesApart};
    }
    for (const size_t i : drawRuns(places))
        drawItem(*opaque[i].second);

    if (!m_transparent.empty()) {
        // Far to near by the distance to each item's centre, so nearer glass covers farther glass.
        std::vector<std::pair<float, const DrawItem*>> order;
        order.reserve(m_transparent.size());
        for (const DrawItem* item : m_transparent) {
            uploadMesh(*item->mesh);
            const Vec3 centre = Vec3(item->model * glm::vec4(item->mesh->gpu.get()->centre, 1.0f));
            order.emplace_back(glm::length(centre - camera.position), item);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& entry : order)
            drawItem(*entry.second);
    }

    drawSprites(camera, viewProj, fog, lines, particles);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    if (m_meshProgram.pipeline) glBindProgramPipeline(0);
}

void Renderer3D::drawItem(const DrawItem& item)
{
    const Material& m = item.material;
    const Program& program = m.texture ? m_meshProgram : m_plainMeshProgram;
    if (&program != m_currentProgram) useProgram(program);
    uploadMesh(*item.mesh);
    const MeshGpu& gpu = *item.mesh->gpu.get();
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    setUniform(program, uModel, item.model);
    setUniform(program, uNormalMatrix, normalMatrix);
    const int pictured = &program == &m_meshProgram ? 1 : 0;
    const DrawValues now{{m.textureOffset.x, m.textureOffset.y}, {m.textureScale.x, m.textureScale.y},
                         {m.color.r, m.color.g, m.color.b, m.color.a}, rgb(m.emission), m.unlit ? 1 : 0};
    std::optional<DrawValues>& last = m_lastValues[program.pipeline ? 0 : pictured];
    if (!last || now.texOffset != last->texOffset) setUniform(program, uTexOffset, now.texOffset);
    if (!last || now.texScale != last->texScale) setUniform(program, uTexScale, now.texScale);
    if (!last || now.color != last->color) setUniform(program, uColor, now.color);
    if (!last || now.emission != last->emission) setUniform(program, uEmission, now.emission);
    if (!last || now.unlit != last->unlit) setUniform(program, uUnlit, now.unlit);
    last = now;
    if (m_lastAlpha[pictured] != m.color.a) setUniform(program, uAlpha, *(m_lastAlpha[pictured] = m.color.a));
    // Binding the picture already bound still costs software GL a check of the sampler state.
    if (m.texture) {
        const unsigned id = textureFor(m.texture);
        if (id != m_boundTexture) glBindTexture(GL_TEXTURE_2D, m_boundTexture = id);
    }
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++m_stats.draws;
    m_stats.triangles += size_t(gpu.indexCount / 3);
}

// ---------------------------------------------------------------- sprites (lines and particles)

void Renderer3D::drawSprites(const Camera& camera, const glm::mat4& viewProj, const Fog& fog,
                             const std::vector<Line>& lines, const std::vector<Particle>& particles)
{
    if (lines.empty() && particles.empty())
        return;
    m_spriteVertices.clear();
    const Vec3 camRight = camera.rotation * Vec3{1, 0, 0};
    const Vec3 camUp = camera.rotation * Vec3{0, 1, 0};
    // A ribbon's corners all sit at the centre of the round, so it is opaque to its edges.
    auto ribbon = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Color color) {
        const glm::vec4 c{color.r, color.g, color.b, color.a};
        const Vec2 centre{0.5f, 0.5f};
        const SpriteVertex v0{p0, centre, c}, v1{p1, centre, c}, v2{p2, centre, c}, v3{p3, centre, c};
        m_spriteVertices.insert(m_spriteVertices.end(), {v0, v1, v2, v0, v2, v3});
    };

    for (const Line& line : lines) {
        const Vec3 dir = line.b - line.a;
        // The ribbon's side is across the line and across the view, so its face turns to the eye.
        auto sideAt = [&](Vec3 p, float width) {
            Vec3 side = glm::cross(dir, camera.position - p);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : camRight;
            return side * (std::max(width, 0.0f) * 0.5f);
        };
        const Vec3 sa = sideAt(line.a, line.startWidth), sb = sideAt(line.b, line.endWidth);
        ribbon(line.a - sa, line.a + sa, line.b + sb, line.b - sb, line.color);
    }

    // Particles far to near: they blend over each other without writing depth.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(particles.size());
    for (const Particle& p : particles)
        order.emplace_back(glm::dot(p.position - camera.position, camera.rotation * Vec3{0, 0, 1}), &p);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // A particle is clear beyond its round edge, so it is drawn as the octagon round that
    // edge rather than the square: a sixth fewer pixels blended, each of them unchanged.
    constexpr int kSides = 8;
    static const std::array<Vec2, kSides> rim = [] {
        std::array<Vec2, kSides> corners;
        const float reach = 1.0f / std::cos(3.14159265f / kSides);
        for (int k = 0; k < kSides; ++k) {
            const float a = 3.14159265f * (2 * k + 1) / kSides;
            corners[k] = {reach * std::cos(a), reach * std::sin(a)};
        }
        return corners;
    }();
    const float tanHalfFovY = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
    for (const auto& [depth, p] : order) {
        const float h = std::max(p->size, 0.0f) * 0.5f;
        // A puff that would fill much of the view fades out as it comes close; one faded to
        // nothing costs no pixels at all.
        const float alpha = p->color.a * nearFade({p->size, depth, tanHalfFovY});
        if (alpha < 0.5f / 255)
            continue;
        const glm::vec4 c{p->color.r, p->color.g, p->color.b, alpha};
        // The corner (x, y) across and up the sprite, in halves of its size, as the square's
        // corners were: (-1, 1) at the top left with uv (0, 0), (1, -1) at the bottom right with uv (1, 1).
        auto corner = [&](Vec2 at) {
            return SpriteVertex{p->position + (camRight * at.x + camUp * at.y) * h,
                                {0.5f + 0.5f * at.x, 0.5f - 0.5f * at.y}, c};
        };
        const SpriteVertex first = corner(rim[0]);
        for (int k = 1; k + 1 < kSides; ++k)
            m_spriteVertices.insert(m_spriteVertices.end(), {first, corner(rim[k]), corner(rim[k + 1])});
    }

    const std::vector<int>& loc = m_spriteProgram.locations;
    glUseProgram(m_spriteProgram.id);
    glUniformMatrix4fv(loc[sViewProj], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(loc[sCameraPos], 1, glm::value_ptr(camera.position));
    glUniform1i(loc[sFogOn], fog.enabled ? 1 : 0);
    glUniform3f(loc[sFogColor], fog.color.r, fog.color.g, fog.color.b);
    glUniform1f(loc[sFogStart], fog.start);
    glUniform1f(loc[sFogEnd], fog.end);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_spriteVertices.size() * sizeof(SpriteVertex)),
                 m_spriteVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_spriteVertices.size()));
    ++m_stats.draws;
    m_stats.triangles += m_spriteVertices.size() / 3;
    glEnable(GL_CULL_FACE);
}

// ---------------------------------------------------------------- projection maths

namespace {

Renderer3D::Camera sane(const Renderer3D::Camera& c)
{
    Renderer3D::Camera s = c;
    const float len = glm::length(glm::vec4(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w));
    s.rotation = len > 1e-6f && std::isfinite(len) ? glm::normalize(c.rotation) : Quat{1, 0, 0, 0};
    s.fovYDegrees = std::isfinite(c.fovYDegrees) ? std::clamp(c.fovYDegrees, 1.0f, 179.0f) : 60.0f;
    s.nearPlane = std::isfinite(c.nearPlane) && c.nearPlane > 0.0f ? c.nearPlane : 0.01f;
    s.farPlane = std::isfinite(c.farPlane) && c.farPlane > s.nearPlane ? c.farPlane : s.nearPlane + 1000.0f;
    return s;
}

} // namespace

glm::mat4 Renderer3D::viewMatrix(const Camera& camera)
{
    const Camera c = sane(camera);
    const Vec3 forward = c.rotation * Vec3{0, 0, 1};
    const Vec3 up = c.rotation * Vec3{0, 1, 0};
    return glm::lookAtLH(c.position, c.position + forward, up);
}

glm::mat4 Renderer3D::projectionMatrix(const Camera& camera, int width, int height)
{
    const Camera c = sane(camera);
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    return glm::perspectiveLH_NO(glm::radians(c.fovYDegrees), aspect, c.nearPlane, c.farPlane);
}

Vec3 Renderer3D::worldToScreen(const Camera& camera, int width, int height, Vec3 world)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const glm::vec4 view = viewMatrix(camera) * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix(camera, width, height) * view;
    // A point exactly in the camera's plane has no image; keep the numbers finite.
    if (std::fabs(clip.w) < 1e-7f)
        clip.w = clip.w < 0.0f ? -1e-7f : 1e-7f;
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    const float y = (clip.y / clip.w * 0.5f + 0.5f) * height;
    return {x, y, view.z};
}

Renderer3D::Ray Renderer3D::screenPointToRay(const Camera& camera, int width, int height, Vec2 screen)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const glm::mat4 inverse = glm::inverse(projectionMatrix(camera, width, height) * viewMatrix(camera));
    const float nx = screen.x / width * 2.0f - 1.0f;
    const float ny = screen.y / height * 2.0f - 1.0f;
    const glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
    const glm::vec4 farPoint = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w;
    const Vec3 b = Vec3(farPoint) / farPoint.w;
    const Vec3 dir = b - a;
    const float len = glm::length(dir);
    Ray ray;
    ray.origin = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) ? a : camera.position;
    ray.direction = len > 0.0f && std::isfinite(len) ? dir / len : sane(camera).rotation * Vec3{0, 0, 1};
    return ray;
}

} // namespace engine
