#pragma once
// Value types of the physics world: handles, descriptions of bodies and shapes, query results.
#include <cstdint>
#include <vector>

#include "platform/types.hpp"

namespace engine {

// Handles are never reused within one world, so a stale handle can only miss, never hit another body.
using BodyId = std::uint32_t;
using ColliderId = std::uint32_t;

// The "body" of colliders that belong to the immovable world (ground, walls, map triggers).
inline constexpr BodyId kStaticBody = 0;
// Returned when a collider could not be made; every call accepts it and does nothing.
inline constexpr ColliderId kNoCollider = 0;

// A position and an orientation in world space (or relative to a parent, where stated).
struct Pose {
    Vec3 position{0.f, 0.f, 0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Forces and torques given in world axes or in the body's own axes.
enum class Space { World, Local };

// How the friction of two touching colliders is combined; of two different modes the later one
// in this list wins (Average < Minimum < Multiply < Maximum).
enum class FrictionCombine { Average, Minimum, Multiply, Maximum };

// Everything needed to create a rigid body. Drag works game-engine style: every step the velocity
// is scaled by 1 / (1 + drag * dt), so drag 0 keeps it and higher values bleed it off.
struct BodyDesc {
    float mass = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    Vec3 centerOfMass{0.f, 0.f, 0.f}; // in the body's own axes, relative to its pose
    bool kinematic = false;           // moved only by setBodyPose / moveKinematic, pushes others
    bool freezePosition = false;      // rotates but never translates
    bool freezeRotation = false;      // translates but never rotates
    bool useGravity = true;
    Pose pose;
    std::uint64_t userTag = 0;
};

// A collider shape in the collider's own axes. Scale must already be baked into the sizes.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Convex, Mesh };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // Box
    float radius = 0.5f;                // Sphere, Capsule
    float height = 2.f;                 // Capsule: tip to tip along local y, caps included
    std::vector<Vec3> points;           // Convex: hull points; Mesh: vertices
    std::vector<std::uint32_t> indices; // Mesh: three vertex indices per triangle

    // Shorthands so call sites read like the shape they make.
    static ShapeDesc box(Vec3 halfExtents) {
        ShapeDesc s;
        s.kind = Kind::Box;
        s.halfExtents = halfExtents;
        return s;
    }
    static ShapeDesc sphere(float radius) {
        ShapeDesc s;
        s.kind = Kind::Sphere;
        s.radius = radius;
        return s;
    }
    static ShapeDesc capsule(float radius, float height) {
        ShapeDesc s;
        s.kind = Kind::Capsule;
        s.radius = radius;
        s.height = height;
        return s;
    }
    static ShapeDesc convex(std::vector<Vec3> points) {
        ShapeDesc s;
        s.kind = Kind::Convex;
        s.points = std::move(points);
        return s;
    }
    static ShapeDesc mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
        ShapeDesc s;
        s.kind = Kind::Mesh;
        s.points = std::move(vertices);
        s.indices = std::move(indices);
        return s;
    }
};

// The first solid thing a ray met.
struct RayHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    ColliderId collider = kNoCollider;
    BodyId body = kStaticBody; // the rigid body owning the collider, kStaticBody for the map
    std::uint64_t colliderTag = 0;
    std::uint64_t bodyTag = 0; // 0 for static colliders
};

// One of several rays asked together (PhysicsWorld::raycasts): where it starts and how far it looks.
struct RayStart {
    Vec3 origin{0.f};
    float maxDistance = 0.f;
};

// What a look along a ray met first, as far as a gun choosing its target needs to know: nothing in
// the way (nothing at all, the target itself, or something only at or beyond the look's end),
// something in the way, or the looker's own hull, which it may look on past from `point`, where
// the ray met it.
struct Sight {
    enum class Seen : std::uint8_t { Clear, Blocked, Own };
    Seen seen = Seen::Clear;
    Vec3 point{0.f};
};

// The first solid thing a body's shape met when swept along a direction: the same facts as a ray's.
using SweepHit = RayHit;

// One collider found inside one trigger collider at the end of a step.
struct TriggerStay {
    ColliderId trigger = kNoCollider;
    BodyId triggerBody = kStaticBody;
    std::uint64_t triggerTag = 0;
    ColliderId other = kNoCollider;
    BodyId otherBody = kStaticBody;
    std::uint64_t otherTag = 0;
};

// Two solid colliders that began touching during a step.
struct ContactStart {
    ColliderId a = kNoCollider;
    BodyId bodyA = kStaticBody;
    std::uint64_t tagA = 0;
    ColliderId b = kNoCollider;
    BodyId bodyB = kStaticBody;
    std::uint64_t tagB = 0;
    Vec3 point{0.f};  // a contact point in world space
    Vec3 normal{0.f}; // pointing from b toward a
};

} // namespace engine
