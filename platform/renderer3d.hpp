#pragma once
// Draws the 3D world with OpenGL 3.3 core (the shaders also build as GLSL ES 3.00). The scene layer
// walks its objects and hands over flat lists of draw items, lines and particles each frame, so the
// renderer knows nothing about scene objects. The projection helpers are plain maths and work
// without any GL context (headless runs, picking, tests).
#include "material.hpp"
#include "mesh.hpp"
#include "types.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;
struct MeshGraveyard;

class Renderer3D {
public:
    // A camera with identity rotation looks along +z with +x to the right of the screen.
    struct Camera {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float fovYDegrees = 60;
        float nearPlane = 0.3f;
        float farPlane = 1000;
    };
    struct DirectionalLight {
        Vec3 direction{0.3f, -1.0f, 0.5f};           // the way the light travels
        Color color{1, 1, 1, 1};
        float intensity = 1.0f;
        Color ambient{0.35f, 0.35f, 0.4f, 1};
    };
    struct Fog {
        bool enabled = false;
        Color color{0.6f, 0.7f, 0.8f, 1};
        float start = 50, end = 300;                 // distances from the camera
    };
    struct DrawItem {
        const Mesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        Material material;
    };
    // A ribbon from a to b that always turns its flat side to the camera (beams, tracers).
    struct Line {
        Vec3 a{0}, b{0};
        float startWidth = 0.1f, endWidth = 0.1f;
        Color color;
    };
    // A round soft sprite facing the camera; one near enough to fill much of the view fades out.
    struct Particle {
        Vec3 position{0};
        float size = 1.0f;
        Color color;
    };
    using Ray = engine::Ray;

    // Needs a current GL 3.3 core (or GLES 3.0) context; nullptr with a message when the shaders fail.
    static std::unique_ptr<Renderer3D> create(std::ostream& err);
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // One frame into the bound framebuffer: sky clear, opaque items, then transparent items far to
    // near, then lines and particles, all blended under the same fog. Items with no mesh or an
    // invalid one are skipped. Leaves depth test and culling on, blending off, depth writes on,
    // so the GUI pass after it sets its own state.
    void render(const Camera& camera, int width, int height, const std::vector<DrawItem>& items,
                const std::vector<Line>& lines, const std::vector<Particle>& particles,
                const DirectionalLight& light, const Fog& fog, Color clearColor);

    // Software GL builds a shader's machine code for each combination of blending, depth writes
    // and picture the first time it meets it, which takes a frame's time or more: this meets every
    // combination the game draws in one small frame, so the first shield or explosion of a battle
    // does not stall its frame. Leaves the framebuffer's content undefined.
    void prepareShaders();

    // Drops the GPU copy of every cached texture, e.g. before a scene switch frees them.
    void releaseTextures();

    // What the last frame sent to GL after culling (meshes, then ribbons and sprites as one draw),
    // so a benchmark can tell what each kind of object costs.
    struct FrameStats {
        size_t draws = 0, triangles = 0;
    };
    const FrameStats& lastFrameStats() const { return m_stats; }

    // World to view: x right, y up, z forward, as the camera sees it.
    static glm::mat4 viewMatrix(const Camera& camera);
    static glm::mat4 projectionMatrix(const Camera& camera, int width, int height);
    // Pixels with the origin at the bottom left; z is the distance in front of the camera
    // (negative behind it), the way the game's aiming and HUD code expect it.
    static Vec3 worldToScreen(const Camera& camera, int width, int height, Vec3 world);
    // The ray through a pixel (origin bottom left), starting on the near plane, for picking.
    static Ray screenPointToRay(const Camera& camera, int width, int height, Vec2 screen);

private:
    struct Program {
        unsigned id = 0;              // a linked program, or 0 for one of separate stages
        unsigned pipeline = 0;        // separate stages: the shared vertex stage and a fragment stage
        unsigned fragment = 0;        // that fragment stage's program
        std::vector<int> locations;   // indexed by the uniform slots listed in the .cpp
    };
    struct TextureEntry {
        unsigned id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    struct SpriteVertex {
        Vec3 position;
        Vec2 uv;
        glm::vec4 color;
    };

    Renderer3D() = default;
    bool init(std::ostream& err);
    bool buildSeparateMeshPrograms();
    void useProgram(const Program& program);
    template <class T>
    static void setUniform(const Program& program, int slot, const T& value);
    void uploadMesh(const Mesh& mesh);
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    void freeDeadResources();
    void drawItem(const DrawItem& item);
    void drawSprites(const Camera& camera, const glm::mat4& viewProj, const Fog& fog, const std::vector<Line>& lines,
                     const std::vector<Particle>& particles);

    Program m_meshProgram;        // surfaces with a picture
    Program m_plainMeshProgram;   // surfaces of one colour
    unsigned m_meshVertexStage = 0; // both surfaces' vertex stage, when the stages are separate
    const Program* m_currentProgram = nullptr;
    // The per-draw values last set in each store of uniforms (the shared vertex stage or each
    // linked program; the alpha in each program), so a draw that repeats them sets none: software
    // GL checks its state again for every value set.
    struct DrawValues {
        glm::vec2 texOffset{0}, texScale{0};
        glm::vec4 color{0};
        glm::vec3 emission{0};
        int unlit = 0;
    };
    std::optional<DrawValues> m_lastValues[2];
    std::optional<float> m_lastAlpha[2];
    unsigned m_boundTexture = 0;  // the picture bound for the meshes in this frame
    Program m_spriteProgram;
    unsigned m_whiteTexture = 0;
    unsigned m_spriteVao = 0, m_spriteVbo = 0;
    std::vector<SpriteVertex> m_spriteVertices;
    std::unordered_map<const Texture*, TextureEntry> m_textures;
    // GPU buffers of meshes that died since the last frame, freed with the context current.
    std::shared_ptr<MeshGraveyard> m_graveyard;
    std::vector<const DrawItem*> m_transparent;
    FrameStats m_stats;
};

} // namespace engine
