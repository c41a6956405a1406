/*
 * Turns scene components into entries of the physics world and passes their calls on to it.
 * Enabling a component registers it with its engine's PhysicsBridge, which asks a collider for its
 * scaled shape and copies a body's public fields; disabling takes it out again. The id the bridge
 * writes into the component marks whether it is in the world, so calls made without one touch only
 * stored fields or return a fallback. Queries go through the bridge, which turns world ids back
 * into components.
 */
#include "platform/physics_components.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_bridge.hpp"

namespace engine {

namespace {

// Any unknown or misspelt name falls back to Average without a report.
FrictionCombine parseCombine(const std::string& s)
{
    if (s == "minimum") return FrictionCombine::Minimum;
    if (s == "multiply") return FrictionCombine::Multiply;
    if (s == "maximum") return FrictionCombine::Maximum;
    return FrictionCombine::Average;
}

// The names must stay those parseCombine reads: setMaterial stores one and onEnable parses it
// back, so a mismatch would turn the mode into Average.
const char* combineName(FrictionCombine c)
{
    switch (c) {
    case FrictionCombine::Minimum: return "minimum";
    case FrictionCombine::Multiply: return "multiply";
    case FrictionCombine::Maximum: return "maximum";
    case FrictionCombine::Average: break;
    }
    return "average";
}

// A mirrored object has a negative scale, but sizes must stay positive.
Vec3 absScale(Vec3 s) { return glm::abs(s); }

// The physics of the engine the component lives in.
PhysicsBridge& physics(const Component& c) { return c.engine().physics(); }

} // namespace

// --- colliders ---------------------------------------------------------------------------

float combinedFriction(const PhysicMaterial& a, const PhysicMaterial& b)
{
    // std::max picks the winning mode, so the order of the enumerators matters. For example, 0.4
    // with Minimum against 0.8 with Multiply combines as Multiply and gives 0.32.
    switch (std::max(a.frictionCombine, b.frictionCombine)) {
    case FrictionCombine::Average: break;
    case FrictionCombine::Minimum: return std::min(a.dynamicFriction, b.dynamicFriction);
    case FrictionCombine::Multiply: return a.dynamicFriction * b.dynamicFriction;
    case FrictionCombine::Maximum: return std::max(a.dynamicFriction, b.dynamicFriction);
    }
    return (a.dynamicFriction + b.dynamicFriction) * 0.5f;
}

void Collider::setMaterial(const PhysicMaterial& m)
{
    m_material = m;
    // Kept as the scene fields too, so a material set before the collider wakes survives it.
    m_friction = m.dynamicFriction;
    m_frictionCombine = combineName(m.frictionCombine);
    // Without an id only the stored values change, and addCollider hands them over when the
    // collider joins the world.
    if (m_id != kNoCollider) {
        physics(*this).world().setFriction(m_id, m.dynamicFriction);
        physics(*this).world().setFrictionCombine(m_id, m.frictionCombine);
    }
}

void Collider::onEnable()
{
    // The material is rebuilt from the scene fields before addCollider, which passes its friction
    // and combine mode to the world.
    m_material.dynamicFriction = m_friction;
    m_material.frictionCombine = parseCombine(m_frictionCombine);
    physics(*this).addCollider(*this);
}

void Collider::onDisable() { physics(*this).removeCollider(*this); }

// size holds full edge lengths, while the shape wants half extents: size (2, 1, 4) at scale (1,
// -2, 1) gives (1, 1, 2).
ShapeDesc BoxCollider::shape(Vec3 scale) const { return ShapeDesc::box(0.5f * size * absScale(scale)); }

void BoxCollider::describe(FieldTable& f)
{
    describeCommon<BoxCollider>(f);
    f.field("size", &BoxCollider::size);
}

ShapeDesc SphereCollider::shape(Vec3 scale) const
{
    const Vec3 s = absScale(scale);
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    return ShapeDesc::sphere(radius * std::max({s.x, s.y, s.z}));
}

void SphereCollider::describe(FieldTable& f)
{
    describeCommon<SphereCollider>(f);
    f.field("radius", &SphereCollider::radius);
}

ShapeDesc CapsuleCollider::shape(Vec3 scale) const
{
    const Vec3 s = absScale(scale);
    // The radius follows the wider of x and z, the height only y. Radius 0.5 and height 2 at scale
    // (2, 1, 3) give radius 1.5 and height 2, less than the two caps need, so the shape builder
    // makes a sphere of it.
    return ShapeDesc::capsule(radius * std::max(s.x, s.z), height * s.y);
}

void CapsuleCollider::describe(FieldTable& f)
{
    describeCommon<CapsuleCollider>(f);
    f.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

ShapeDesc MeshCollider::shape(Vec3 scale) const
{
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    if (m_mesh) {
        points.reserve(m_mesh->positions.size());
        // The sign of the scale is kept here, so a mirrored object gets mirrored points.
        for (const Vec3& p : m_mesh->positions) points.push_back(p * scale);
        indices = m_mesh->indices;
    }
    // A convex shape needs only the points. With no mesh set the lists are empty, and the shape
    // builder reports that and builds nothing.
    return convex ? ShapeDesc::convex(std::move(points)) : ShapeDesc::mesh(std::move(points), std::move(indices));
}

void MeshCollider::describe(FieldTable& f)
{
    describeCommon<MeshCollider>(f);
    f.field("convex", &MeshCollider::convex);
}

// --- bodies ------------------------------------------------------------------------------

void Rigidbody::onEnable()
{
    // Must be cleared before addBody, whose search for the colliders it owns skips a body that is
    // leaving.
    m_leaving = false;
    physics(*this).addBody(*this);
}

void Rigidbody::onDisable()
{
    // Must be set before removeBody, which adds the remaining colliders again: their search for an
    // owner has to pass over this body, or addCollider could put it back into the world.
    m_leaving = true;
    physics(*this).removeBody(*this);
}

void Rigidbody::describe(FieldTable& f)
{
    f.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezePosition", &Rigidbody::freezePosition)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("centerOfMass", &Rigidbody::centerOfMass);
}

// A force given while the body is out of the world is dropped, not saved for later.
void Rigidbody::addForce(Vec3 f)
{
    if (m_id) physics(*this).world().addForce(m_id, f, Space::World);
}
void Rigidbody::addRelativeForce(Vec3 f)
{
    if (m_id) physics(*this).world().addForce(m_id, f, Space::Local);
}
void Rigidbody::addTorque(Vec3 t)
{
    if (m_id) physics(*this).world().addTorque(m_id, t, Space::World);
}
void Rigidbody::addRelativeTorque(Vec3 t)
{
    if (m_id) physics(*this).world().addTorque(m_id, t, Space::Local);
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p)
{
    if (m_id) physics(*this).world().addForceAtPosition(m_id, f, p);
}
Vec3 Rigidbody::worldCenterOfMass() const
{
    // Outside the world the object's position stands in, without the centerOfMass offset.
    return m_id ? physics(*this).world().worldCenterOfMass(m_id) : gameObject().position();
}
Vec3 Rigidbody::pointVelocity(Vec3 p) const
{
    return m_id ? physics(*this).world().pointVelocity(m_id, p) : Vec3(0);
}
void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float up)
{
    if (m_id) physics(*this).world().addExplosionForce(m_id, force, centre, radius, up);
}
Vec3 Rigidbody::velocity() const { return m_id ? physics(*this).world().velocity(m_id) : Vec3(0); }
// Velocity has no field here, so one set before the body is in the world is lost, unlike the mass
// or the centre of mass.
void Rigidbody::setVelocity(Vec3 v)
{
    if (m_id) physics(*this).world().setVelocity(m_id, v);
}
Vec3 Rigidbody::angularVelocity() const { return m_id ? physics(*this).world().angularVelocity(m_id) : Vec3(0); }
void Rigidbody::setAngularVelocity(Vec3 w)
{
    if (m_id) physics(*this).world().setAngularVelocity(m_id, w);
}
// The field is written even without an id, as addBody reads it when the body next enters the
// world.
void Rigidbody::setCenterOfMass(Vec3 local)
{
    centerOfMass = local;
    if (m_id) physics(*this).world().setCenterOfMass(m_id, local);
}
void Rigidbody::setKinematic(bool on)
{
    // The bridge reads this field at every step too: a kinematic body is moved towards its
    // object's pose and its own pose is not written back.
    isKinematic = on;
    if (m_id) physics(*this).world().setKinematic(m_id, on);
}
void Rigidbody::setFreezePosition(bool on)
{
    freezePosition = on;
    if (m_id) physics(*this).world().setFreezePosition(m_id, on);
}
void Rigidbody::setMass(float m)
{
    mass = m;
    if (m_id) physics(*this).world().setMass(m_id, m);
}

// The direction may have any length, since the bridge normalises it; distance alone sets the
// reach. A near-zero direction or a body outside the world gives no hit.
std::optional<RaycastHit> Rigidbody::sweepTest(Vec3 direction, float distance) const
{
    return physics(*this).sweep(*this, direction, distance);
}

// Only the first hit counts: a tagged object standing behind an untagged one gives false.
bool Rigidbody::sweepMeetsTag(Vec3 direction, float distance, std::string_view tag) const
{
    return physics(*this).sweepMeetsTag(*this, direction, distance, tag);
}

bool Rigidbody::sweepHits(Vec3 direction, float distance) const
{
    return physics(*this).sweepHits(*this, direction, distance);
}

// A free function has no component to take the engine from, so it asks the current one.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance)
{
    return Engine::current().physics().raycast(origin, direction, maxDistance);
}

Sight look(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target, const GameObject* own,
           float clearFrom)
{
    return Engine::current().physics().look(origin, direction, maxDistance, target, own, clearFrom);
}

} // namespace engine
