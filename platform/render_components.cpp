// The scene's drawable components and the camera.
//  1. MeshRenderer: shape meshes and the object's own material copy
//  2. Camera: the main camera and projection to the screen
//  3. LineRenderer
//  4. ParticleSystem
#include "platform/render_components.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/mesh.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"

namespace engine {

// --- 1. MeshRenderer ---------------------------------------------------------------------

void MeshRenderer::describe(FieldTable& f)
{
    // These go through setters because each value needs work when it changes: shape and size look
    // the mesh up again, and the rest recompose the material. Each setter rebuilds from everything
    // set so far, so the fields may arrive in any order.
    f.setter("shape", &MeshRenderer::setShapeField)
        .setter("size", &MeshRenderer::setSizeField)
        .setter("color", &MeshRenderer::setColorField)
        .setter("material", &MeshRenderer::setMaterialField)
        .setter("texture", &MeshRenderer::setTextureField)
        .setter("textureScale", &MeshRenderer::setTextureScaleField)
        .setter("unlit", &MeshRenderer::setUnlitField)
        .setter("emission", &MeshRenderer::setEmissionField);
}

// Replaces the mesh directly. With the shape name cleared, a later rebuildShape() has nothing to
// look up and sets the mesh to null, so a size set through its field afterwards drops this mesh.
void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh)
{
    m_mesh = std::move(mesh);
    m_shape.clear();
}

// Takes a copy, so edits to this object's material leave the source alone. The overrides are
// dropped as well: a field set later is applied over the new source, without colours or textures
// left from the old one.
void MeshRenderer::setMaterial(const std::shared_ptr<Material>& source)
{
    if (!source) {
        std::cerr << "zolt: a renderer was given no material; it keeps its own\n";
        return;
    }
    m_shared = source;
    m_material = *source;
    m_overrides = {};
}

void MeshRenderer::setShapeField(std::string shape)
{
    m_shape = std::move(shape);
    rebuildShape();
}

void MeshRenderer::setSizeField(Vec3 size)
{
    m_size = size;
    rebuildShape();
}

void MeshRenderer::rebuildShape()
{
    // A missing or unknown shape leaves the object invisible, never broken.
    m_mesh = m_shape.empty() || !Engine::exists() ? nullptr : Engine::current().resources().shapeMesh(m_shape, m_size);
}

// The flag records that the field was given at all, so a value equal to the material's default
// still wins over the resource.
void MeshRenderer::setColorField(Color c)
{
    m_overrides.color = true;
    m_overrides.values.color = c;
    rebuildMaterial();
}

void MeshRenderer::setMaterialField(std::shared_ptr<Material> m)
{
    // Unlike setMaterial(), this accepts null, which means a default Material, and keeps the
    // overrides, so a colour set before the material survives.
    m_shared = std::move(m);
    rebuildMaterial();
}

void MeshRenderer::setTextureField(std::shared_ptr<Texture> t)
{
    m_overrides.texture = true;
    m_overrides.values.texture = std::move(t);
    rebuildMaterial();
}

void MeshRenderer::setTextureScaleField(Vec2 s)
{
    m_overrides.textureScale = true;
    m_overrides.values.textureScale = s;
    rebuildMaterial();
}

void MeshRenderer::setUnlitField(bool on)
{
    m_overrides.unlit = true;
    m_overrides.values.unlit = on;
    rebuildMaterial();
}

void MeshRenderer::setEmissionField(Color c)
{
    m_overrides.emission = true;
    m_overrides.values.emission = c;
    rebuildMaterial();
}

// Composes the material afresh, replacing whatever m_material held. The shared material is read
// only here, so a later change to it shows after the next rebuild.
void MeshRenderer::rebuildMaterial()
{
    // The resource first, then what the scene file says about this object.
    Material m = m_shared ? *m_shared : Material{};
    const Overrides& o = m_overrides;
    if (o.color) m.color = o.values.color;
    if (o.texture) m.texture = o.values.texture;
    if (o.textureScale) m.textureScale = o.values.textureScale;
    if (o.unlit) m.unlit = o.values.unlit;
    if (o.emission) m.emission = o.values.emission;
    m_material = std::move(m);
}

// --- 2. Camera -------------------------------------------------------------------------------

void Camera::describe(FieldTable& f)
{
    f.field("fieldOfView", &Camera::m_fieldOfView)
        .field("nearClip", &Camera::m_nearClip)
        .field("farClip", &Camera::m_farClip)
        .field("lensOffset", &Camera::m_lensOffset);
}

Camera* Camera::main() { return Engine::exists() ? mainIn(Engine::current().scene()) : nullptr; }

// Picks the first usable camera tagged MainCamera, in the scene's order, else the first usable one
// without the tag, else null. Disabled cameras and those whose object is about to be destroyed are
// passed over.
Camera* Camera::mainIn(const Scene& scene)
{
    Camera* first = nullptr;
    for (Component* c : scene.componentsOfType<Camera>()) {
        auto* cam = static_cast<Camera*>(c);
        if (!cam || !cam->isActiveAndEnabled() || cam->gameObject().destroyRequested()) continue;
        if (cam->gameObject().compareTag("MainCamera")) return cam;
        if (!first) first = cam;
    }
    return first;
}

void Camera::setClipPlanes(float nearClip, float farClip)
{
    m_nearClip = nearClip;
    m_farClip = farClip;
}

Renderer3D::Camera Camera::lens() const
{
    Renderer3D::Camera c;
    c.rotation = gameObject().rotation();
    // The offset is in the camera's own axes, so it turns with the object.
    c.position = gameObject().position() + c.rotation * m_lensOffset;
    // A bad lens from a scene file still gives a usable picture.
    c.fovYDegrees = std::isfinite(m_fieldOfView) ? std::clamp(m_fieldOfView, 1.0f, 179.0f) : 60.0f;
    // The near plane is settled first because the far plane is checked against the corrected
    // value, not the field. With nearClip 0 and farClip 0.005, near becomes 0.01, and far, being
    // no greater, becomes 1000.01.
    c.nearPlane = std::isfinite(m_nearClip) && m_nearClip > 0.001f ? m_nearClip : 0.01f;
    c.farPlane = std::isfinite(m_farClip) && m_farClip > c.nearPlane ? m_farClip : c.nearPlane + 1000.0f;
    return c;
}

namespace {
glm::ivec2 screenSize()
{
    // Without an engine, a fixed size keeps the projections usable.
    if (!Engine::exists()) return {1280, 720};
    return {Engine::current().screenWidth(), Engine::current().screenHeight()};
}
} // namespace

Vec3 Camera::worldToScreenPoint(Vec3 world) const
{
    const auto s = screenSize();
    return Renderer3D::worldToScreen(lens(), s.x, s.y, world);
}

Ray Camera::screenPointToRay(Vec2 screenBottomLeft) const
{
    const auto s = screenSize();
    return Renderer3D::screenPointToRay(lens(), s.x, s.y, screenBottomLeft);
}

// --- 3. LineRenderer -------------------------------------------------------------------------

void LineRenderer::describe(FieldTable& f)
{
    f.field("positions", &LineRenderer::m_positions)
        .field("startWidth", &LineRenderer::m_startWidth)
        .field("endWidth", &LineRenderer::m_endWidth)
        .field("color", &LineRenderer::m_color)
        .field("useWorldSpace", &LineRenderer::m_useWorldSpace);
}

// An index out of range is ignored; it never grows the line. Call setPositionCount() first.
void LineRenderer::setPosition(int index, Vec3 p)
{
    if (index >= 0 && index < positionCount()) m_positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const
{
    return index >= 0 && index < positionCount() ? m_positions[static_cast<size_t>(index)] : Vec3(0);
}

// Growing adds points at the origin, shrinking drops the last ones, and a negative count empties
// the line.
void LineRenderer::setPositionCount(int n) { m_positions.resize(static_cast<size_t>(std::max(n, 0)), Vec3(0)); }

std::vector<Vec3> LineRenderer::worldPoints() const
{
    if (m_useWorldSpace) return m_positions;
    std::vector<Vec3> out;
    out.reserve(m_positions.size());
    const glm::mat4 toWorld = gameObject().localToWorld();
    // The 1 in the fourth component makes the object's translation apply as well as its rotation
    // and scale.
    for (const Vec3& p : m_positions) out.push_back(Vec3(toWorld * glm::vec4(p, 1)));
    return out;
}

// --- 4. ParticleSystem ------------------------------------------------------------------------

void ParticleSystem::describe(FieldTable& f)
{
    f.field("rate", &ParticleSystem::m_rate)
        .field("lifetime", &ParticleSystem::m_lifetime)
        .field("speed", &ParticleSystem::m_speed)
        .field("size", &ParticleSystem::m_size)
        .field("endSize", &ParticleSystem::m_endSize)
        .field("startColor", &ParticleSystem::m_startColor)
        .field("endColor", &ParticleSystem::m_endColor)
        .field("spread", &ParticleSystem::m_spread)
        .field("radius", &ParticleSystem::m_radius)
        .field("gravity", &ParticleSystem::m_gravity)
        .field("burst", &ParticleSystem::m_burst)
        .field("duration", &ParticleSystem::m_duration)
        .field("playOnAwake", &ParticleSystem::m_playOnAwake)
        .field("loop", &ParticleSystem::m_loop);
}

ParticleEmitter::Settings ParticleSystem::settingsFromFields() const
{
    ParticleEmitter::Settings s;
    s.rate = std::max(m_rate, 0.0f);
    s.lifetime = std::max(m_lifetime, 0.0f);
    s.speed = m_speed;
    s.startSize = m_size;
    // A negative end size means no change over the lifetime: size 0.5 with endSize -1 stays 0.5,
    // while endSize 0 shrinks to nothing.
    s.endSize = m_endSize < 0 ? m_size : m_endSize;
    s.startColor = m_startColor;
    s.endColor = m_endColor;
    s.spreadDegrees = std::clamp(m_spread, 0.0f, 180.0f);
    s.radius = std::max(m_radius, 0.0f);
    s.gravity = m_gravity;
    return s;
}

// Makes the emitter on first use and then keeps it. The fields are read only at that moment, so
// changing one later does not reach an emitter already made.
ParticleEmitter& ParticleSystem::emitter()
{
    if (!m_emitter) {
        // Each system draws its own seed from the effects stream, so replays repeat it and no
        // spark shifts the numbers of the game's other systems.
        const uint32_t seed = Engine::exists() ? Engine::current().random(stream::effects).next() : 1u;
        m_emitter = std::make_unique<ParticleEmitter>(seed, settingsFromFields());
        m_emitter->setPose(gameObject().position(), gameObject().rotation());
    }
    return *m_emitter;
}

void ParticleSystem::awake()
{
    // Made even when not playing at once, so the seed is drawn here and not at some later first
    // use.
    emitter();
    if (m_playOnAwake) play();
}

namespace {
// A headless run that draws nothing (no window, no screenshot) shows no sparks: they are not born
// or moved. Nothing but the drawing reads them, and each system's numbers are its own.
bool sparksShown(const Component& c)
{
    Engine* en = c.scene().engine();
    // A scene without an engine counts as drawing.
    return !en || en->gui().drawing();
}
} // namespace

void ParticleSystem::play()
{
    ParticleEmitter& e = emitter();
    e.setPose(gameObject().position(), gameObject().rotation());
    // Reset even when already playing, so calling play() again restarts the duration without a
    // second burst.
    m_playedFor = 0;
    if (!e.isPlaying()) {
        e.play();
        if (m_burst > 0 && sparksShown(*this)) e.emit(m_burst);
    }
}

void ParticleSystem::stop() { emitter().stop(); }

void ParticleSystem::emit(int count)
{
    ParticleEmitter& e = emitter(); // made first either way: making it draws from the effects stream
    if (!sparksShown(*this)) return;
    e.setPose(gameObject().position(), gameObject().rotation());
    e.emit(std::max(count, 0));
}

void ParticleSystem::update()
{
    ParticleEmitter& e = emitter();
    const float dt = gameTime().deltaTime;
    if (sparksShown(*this)) {
        e.setPose(gameObject().position(), gameObject().rotation());
        e.update(dt);
    }
    // The clock runs even when nothing is drawn, so a system that doesn't loop stops at the same
    // time in a headless run. With duration 1 and steps of 0.25, it stops in the fourth update,
    // after that step has been simulated.
    if (e.isPlaying() && !m_loop) {
        m_playedFor += dt;
        if (m_playedFor >= m_duration) e.stop();
    }
}

} // namespace engine
