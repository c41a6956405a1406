#pragma once
// Rigid bodies and colliders as components. A collider on a body's object or any object
// below it belongs to that body; a collider with no body above it is part of the static
// map. Transforms and bodies stay in step both ways: moving an object by hand teleports
// its body, and each physics step writes the bodies' poses back to their objects.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/component_registry.hpp"
#include "platform/physics_types.hpp"

namespace engine {

class Rigidbody;
class Mesh;

// The surface of a collider: how much it grips, and how two surfaces' grips combine.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    FrictionCombine frictionCombine = FrictionCombine::Average;
};

// The grip of two touching surfaces, as the physics combines them at every contact: of two
// different combine modes the later one wins (Average < Minimum < Multiply < Maximum).
float combinedFriction(const PhysicMaterial& a, const PhysicMaterial& b);

class Collider : public Component {
public:
    bool isTrigger() const { return m_isTrigger; }
    // Makes a volume that reports what stays inside it instead of blocking it (before it wakes).
    void setTrigger(bool on) { m_isTrigger = on; }
    // The body this collider moves with; nullptr for a piece of the static map.
    Rigidbody* attachedRigidbody() const { return m_body; }
    // This collider's own copy of its surface; setting it changes no other collider.
    PhysicMaterial material() const { return m_material; }
    void setMaterial(const PhysicMaterial& m);
    ColliderId id() const { return m_id; }
    Vec3 center() const { return m_center; }

    void onEnable() override;
    void onDisable() override;

    // The shape in the object's own axes, sized by its scale.
    virtual ShapeDesc shape(Vec3 scale) const = 0;

protected:
    friend class PhysicsBridge;
    friend class Rigidbody;
    bool m_isTrigger = false;
    Vec3 m_center{0};
    float m_friction = 0.6f;
    std::string m_frictionCombine = "average";
    PhysicMaterial m_material;
    Rigidbody* m_body = nullptr;
    ColliderId m_id = kNoCollider;
    uint64_t m_syncedPose = ~0ull;

    template <class T> static void describeCommon(FieldTable& f)
    {
        f.field("isTrigger", &T::m_isTrigger).field("center", &T::m_center).field("friction", &T::m_friction)
            .field("frictionCombine", &T::m_frictionCombine);
    }
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    ShapeDesc shape(Vec3 scale) const override;
    static void describe(FieldTable& f);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc shape(Vec3 scale) const override;
    static void describe(FieldTable& f);
};

// Upright along the object's y axis; height is tip to tip.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    ShapeDesc shape(Vec3 scale) const override;
    static void describe(FieldTable& f);
};

// Triangles for the static map (ground, ramps); on a body it acts as its convex hull.
class MeshCollider : public Collider {
public:
    // Sets the triangles (in the object's own axes) before the collider wakes.
    void setMesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); }
    std::shared_ptr<const Mesh> mesh() const { return m_mesh; }
    bool convex = false;
    ShapeDesc shape(Vec3 scale) const override;
    static void describe(FieldTable& f);

private:
    std::shared_ptr<const Mesh> m_mesh;
};

// What a ray or a sweep hit. object is the body's object when the collider belongs to a body.
struct RaycastHit {
    Vec3 point{0}, normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* object = nullptr;
};

// A contact that began in this physics step, as the other side is seen from one side.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    GameObject* gameObject = nullptr; // the other body's object (or the collider's, for the map)
    Vec3 point{0}, normal{0};
};

class Rigidbody : public Component {
public:
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezePosition = false;
    bool freezeRotation = false;
    Vec3 centerOfMass{0};

    // Forces last for the next physics step; drivers add them every step for a steady push.
    void addForce(Vec3 force);
    void addRelativeForce(Vec3 force);
    void addTorque(Vec3 torque);
    void addRelativeTorque(Vec3 torque);
    // A force acting at a world point: it pushes the body and turns it about its centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);
    // Where the body turns about, in world space.
    Vec3 worldCenterOfMass() const;
    // The world velocity of a point moving with the body (its own travel plus its turning).
    Vec3 pointVelocity(Vec3 worldPoint) const;
    // One push away from a blast; nothing outside the radius. The upward modifier lifts the push.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void setCenterOfMass(Vec3 local);
    void setKinematic(bool on);
    void setFreezePosition(bool on);
    void setMass(float m);
    // Sweeps this body's shape along a direction; the first thing it would hit.
    std::optional<RaycastHit> sweepTest(Vec3 direction, float distance) const;
    // Whether the object sweepTest's hit reports carries the tag, for less than the sweep.
    bool sweepMeetsTag(Vec3 direction, float distance, std::string_view tag) const;
    // Whether sweepTest would hit anything, for less than the sweep.
    bool sweepHits(Vec3 direction, float distance) const;
    BodyId id() const { return m_id; }
    // Being switched off or destroyed: its colliders no longer join it.
    bool leaving() const { return m_leaving; }

    void onEnable() override;
    void onDisable() override;
    static void describe(FieldTable& f);

private:
    friend class PhysicsBridge;
    friend class Collider;
    BodyId m_id = kStaticBody;
    bool m_leaving = false; // switched off: its colliders must not call it back
    uint64_t m_syncedPose = ~0ull;
    std::vector<Collider*> m_colliders;
};

// The first solid collider along a ray (triggers are passed through), within maxDistance.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance);
// What that ray's first hit means to a gun looking at `target`: clear (nothing, the target, or
// something at or beyond `clearFrom`), blocked, or `own`'s hull. Cheaper than the hit itself.
Sight look(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target, const GameObject* own,
           float clearFrom);

} // namespace engine
