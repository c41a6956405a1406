#pragma once
// What the world view draws: meshes with their own material copies, the camera that looks at
// them, two-point beams and particle streams. The view walks these each frame; none of them
// touches GL, so headless runs keep every value they hold.
#include <memory>
#include <string>
#include <vector>

#include "platform/component_registry.hpp"
#include "platform/material.hpp"
#include "platform/particles.hpp"
#include "platform/renderer.hpp"
#include "platform/types.hpp"

namespace engine {

struct Mesh;
class Scene;

class MeshRenderer : public Renderer {
public:
    // Maps and models build their own meshes; this replaces whatever the shape field made.
    void setMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& mesh() const { return m_mesh; }

    // This object's own copy: painting it never changes another object.
    Material& material() { return m_material; }
    const Material& material() const { return m_material; }
    // Takes a copy of the given material, as assigning a material in the game does; null is ignored.
    void setMaterial(const std::shared_ptr<Material>& source);
    // The resource the copy came from (nullptr when the object was given only a colour).
    std::shared_ptr<const Material> sharedMaterial() const { return m_shared; }

    // The scene fields: shape, size, color, material, texture, textureScale, unlit, emission.
    static void describe(FieldTable& fields);

private:
    void setShapeField(std::string shape);
    void setSizeField(Vec3 size);
    void setColorField(Color c);
    void setMaterialField(std::shared_ptr<Material> m);
    void setTextureField(std::shared_ptr<Texture> t);
    void setTextureScaleField(Vec2 s);
    void setUnlitField(bool on);
    void setEmissionField(Color c);
    void rebuildShape();
    void rebuildMaterial();

    std::string m_shape;
    Vec3 m_size{1, 1, 1};
    std::shared_ptr<const Mesh> m_mesh;
    Material m_material;
    std::shared_ptr<const Material> m_shared;
    // What the scene file said on top of the material, kept so field order does not matter.
    struct Overrides {
        bool color = false, texture = false, textureScale = false, unlit = false, emission = false;
        Material values;
    } m_overrides;
};

class Camera : public Component {
public:
    // The enabled camera on an object tagged "MainCamera", else the first enabled camera, else nullptr.
    static Camera* main();
    static Camera* mainIn(const Scene& scene);

    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float nearClip() const { return m_nearClip; }
    float farClip() const { return m_farClip; }
    void setClipPlanes(float nearClip, float farClip);
    // Where the lens sits in the object's own axes: a rig can stand where it aims and see from behind.
    Vec3 lensOffset() const { return m_lensOffset; }
    void setLensOffset(Vec3 offset) { m_lensOffset = offset; }

    // Pixels of the engine's screen with the origin bottom left; z is the distance in front (HUD, aiming).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The ray through a screen point (origin bottom left), for picking objects under a finger.
    Ray screenPointToRay(Vec2 screenBottomLeft) const;
    // The object's pose and the lens settings, as the 3D renderer takes them (clip planes made sane).
    Renderer3D::Camera lens() const;

    // The scene fields: fieldOfView, nearClip, farClip, lensOffset.
    static void describe(FieldTable& fields);

private:
    float m_fieldOfView = 60;
    float m_nearClip = 0.3f;
    float m_farClip = 1000;
    Vec3 m_lensOffset{0};
};

class LineRenderer : public Renderer {
public:
    // Indices outside the list are ignored (and read as the origin), so a short line never crashes.
    void setPosition(int index, Vec3 p);
    Vec3 position(int index) const;
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // Grows with points at the origin or drops points from the end.
    void setPositionCount(int n);
    float startWidth() const { return m_startWidth; }
    float endWidth() const { return m_endWidth; }
    void setStartWidth(float w) { m_startWidth = w; }
    void setEndWidth(float w) { m_endWidth = w; }
    void setWidth(float w) { m_startWidth = m_endWidth = w; }
    // The beam's colour and opacity; tracers fade by lowering the opacity.
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    bool useWorldSpace() const { return m_useWorldSpace; }
    void setUseWorldSpace(bool on) { m_useWorldSpace = on; }
    // The points in world space (own-axes points are carried by the object's pose).
    std::vector<Vec3> worldPoints() const;

    // The scene fields: positions, startWidth, endWidth, color, useWorldSpace.
    static void describe(FieldTable& fields);

private:
    std::vector<Vec3> m_positions{Vec3(0, 0, 0), Vec3(0, 0, 1)};
    float m_startWidth = 0.1f, m_endWidth = 0.1f;
    Color m_color{1, 1, 1, 1};
    bool m_useWorldSpace = true;
};

class ParticleSystem : public Renderer {
public:
    // Starts the stream (and its burst); a stream that does not loop stops after its duration.
    void play();
    // Ends the stream; the particles already out fade as usual.
    void stop();
    void emit(int count);
    // A burst of this many particles each time the system starts playing (explosions, flashes).
    void setBurst(int count) { m_burst = count; }
    // A stream that does not loop stops by itself after its duration in seconds.
    void setLooping(bool loop, float duration = 1) { m_loop = loop; m_duration = duration; }
    bool isPlaying() const { return m_emitter && m_emitter->isPlaying(); }
    // The emitter with the settings the scene gave; changes apply to particles born afterwards.
    ParticleEmitter& emitter();
    const ParticleEmitter* emitterIfAny() const { return m_emitter.get(); }

    void awake() override;
    void update() override;

    // The scene fields: rate, lifetime, speed, size, endSize, startColor, endColor, spread, radius,
    // gravity, burst, duration, playOnAwake, loop.
    static void describe(FieldTable& fields);

private:
    ParticleEmitter::Settings settingsFromFields() const;

    float m_rate = 10, m_lifetime = 1, m_speed = 1, m_size = 0.5f, m_endSize = -1;
    Color m_startColor{1, 1, 1, 1}, m_endColor{1, 1, 1, 0};
    float m_spread = 180, m_radius = 0;
    Vec3 m_gravity{0};
    int m_burst = 0;
    float m_duration = 1;
    bool m_playOnAwake = true, m_loop = true;
    float m_playedFor = 0;
    std::unique_ptr<ParticleEmitter> m_emitter;
};

} // namespace engine
