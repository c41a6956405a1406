#pragma once
// The rigid-body world of one scene: bodies, colliders, triggers, ray casts and sweeps on Bullet.
//
// The caller drives it with fixed steps (0.02 s in the game). Bodies are placed by the pose of
// their own object; the centre of mass is an offset from that pose and may change at any time.
// Drag is the game-engine kind: each step the velocity is scaled by 1 / (1 + drag * dt). The world
// applies it itself just before Bullet integrates the step (Bullet's own damping stays at 0, since
// its pow(1 - d, dt) form cannot express high drags in single precision).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics_types.hpp"

namespace engine {

class BuildCache;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Standing meshes read their triangle trees from `trees` and keep new ones there, so a map
    // loaded again (in this launch or the next) does not build them again. Null: always built.
    void keepTreesIn(BuildCache* trees);

    // --- bodies ---------------------------------------------------------------------------

    // A body starts with no colliders; it gets its shape from addCollider.
    BodyId createBody(const BodyDesc& desc);
    // Also removes every collider of the body.
    void destroyBody(BodyId body);
    // Lets owners check a handle before trusting it (a destroyed body's handle stays dead).
    bool hasBody(BodyId body) const;

    // The pose of the body's own object (not of its centre of mass).
    Pose bodyPose(BodyId body) const;
    // A teleport: no velocity is derived from the jump; triggers and queries see it at once.
    void setBodyPose(BodyId body, const Pose& pose);
    // Moves a kinematic body so that it pushes what it meets, as if it had travelled there during
    // the next step; on a dynamic body it is the same as setBodyPose.
    void moveKinematic(BodyId body, const Pose& pose);

    // Velocity of the centre of mass, world axes.
    Vec3 velocity(BodyId body) const;
    // Ignored on kinematic bodies; a frozen position keeps no linear velocity.
    void setVelocity(BodyId body, Vec3 v);
    // Radians per second about world axes.
    Vec3 angularVelocity(BodyId body) const;
    // Ignored on kinematic bodies.
    void setAngularVelocity(BodyId body, Vec3 w);

    // Continuous pushes for the next step only; callers that want a steady force add it each step.
    void addForce(BodyId body, Vec3 force, Space space = Space::World);
    void addTorque(BodyId body, Vec3 torque, Space space = Space::World);
    // A push at a world point: the force and the turn it gives about the centre of mass, the same
    // numbers as addForce and addTorque given each, for one look-up of the body.
    void addForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint);
    // How fast a world point fixed to the body moves: a spring's damping and a track's grip read it.
    Vec3 pointVelocity(BodyId body, Vec3 worldPoint) const;
    // A blast as one impulse: strength falls off linearly to zero at `radius`; the direction is
    // taken from a centre lowered by `upwardsModifier`, which gives the push its lift.
    void addExplosionForce(BodyId body, float force, Vec3 centre, float radius, float upwardsModifier);

    // Walkers lower their centre of mass while standing and raise it to stride.
    void setCenterOfMass(BodyId body, Vec3 local);
    // The offset in the body's own axes, as last set.
    Vec3 centerOfMass(BodyId body) const;
    // Where the body turns about and where forces act, in world space.
    Vec3 worldCenterOfMass(BodyId body) const;

    // Showroom models become kinematic; reward-box lids stop being kinematic to be blown off.
    void setKinematic(BodyId body, bool kinematic);
    bool isKinematic(BodyId body) const;
    // Showroom models stay in place while they may still turn.
    void setFreezePosition(BodyId body, bool frozen);
    // Keeps a body upright whatever hits it.
    void setFreezeRotation(BodyId body, bool frozen);
    // Forces scale with mass, so vehicle models set it from their data; refuses values <= 0.
    void setMass(BodyId body, float mass);
    float mass(BodyId body) const;
    // Same rule as at creation: velocity scaled by 1 / (1 + drag * dt) per step.
    void setDrag(BodyId body, float linearDrag, float angularDrag);
    // Effects and floating parts can opt out of gravity.
    void setUseGravity(BodyId body, bool useGravity);
    // The caller's own value given at creation, to map a body back to its object.
    std::uint64_t bodyTag(BodyId body) const;

    // --- colliders ------------------------------------------------------------------------

    // Attaches a collider to a body (at a pose relative to the body's pose) or, with kStaticBody,
    // places it in the world (localPose is then its world pose). Returns kNoCollider on bad input.
    ColliderId addCollider(BodyId body, const ShapeDesc& shape, const Pose& localPose = {}, bool isTrigger = false,
                           float dynamicFriction = 0.6f, std::uint64_t userTag = 0);
    // The body's mass distribution and contacts update at once.
    void removeCollider(ColliderId collider);
    bool hasCollider(ColliderId collider) const;
    // Each collider owns its copy of the material, so changing one never touches another.
    void setFriction(ColliderId collider, float dynamicFriction);
    float friction(ColliderId collider) const;
    // A no-friction material uses Minimum so that nothing it touches can grip it; default Average.
    void setFrictionCombine(ColliderId collider, FrictionCombine mode);
    // Moves a collider relative to its body (a turret part, a walker's foot).
    void setColliderLocalPose(ColliderId collider, const Pose& localPose);
    Pose colliderWorldPose(ColliderId collider) const;
    // Moves a collider of the static world (a rising map piece); colliders on bodies are refused.
    void setStaticColliderPose(ColliderId collider, const Pose& worldPose);
    // kStaticBody for colliders of the static world.
    BodyId colliderBody(ColliderId collider) const;
    // The caller's own value given at creation, to map a collider back to its object.
    std::uint64_t colliderTag(ColliderId collider) const;
    bool isTrigger(ColliderId collider) const;

    // --- stepping -------------------------------------------------------------------------

    // (0, -9.81, 0) unless changed; bodies that opted out stay weightless.
    void setGravity(Vec3 g);
    Vec3 gravity() const;
    // One fixed step; afterwards triggerStays() and contactStarts() describe this step.
    void step(float dt);
    // Every collider inside every trigger at the end of the last step, once per pair, in a stable order.
    const std::vector<TriggerStay>& triggerStays() const;
    // Solid collider pairs that touch after the last step but did not before it.
    const std::vector<ContactStart>& contactStarts() const;

    // --- queries --------------------------------------------------------------------------

    // The first solid collider along the ray (triggers are looked through). `ignoreBody` lets a
    // camera see past the vehicle it follows; kStaticBody ignores nothing. A ray that starts inside
    // a convex collider does not see that collider.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, BodyId ignoreBody = kStaticBody) const;
    // Several rays along one direction past one body, as a vehicle's springs look for the ground:
    // hits[i] is what raycast gives for rays[i], bit for bit, with the work they share done once
    // (the ground's axes, the map pieces and bodies near them). They are not kept for a repeat: a
    // body's look down is asked once a step, and the world moves between steps.
    void raycasts(std::span<const RayStart> rays, Vec3 direction, BodyId ignoreBody,
                  std::span<std::optional<RayHit>> hits) const;
    // The nearest hit of the same ray, as a gun's look judges it: a hit on `target`, or one whose
    // distance is at least `clearFrom`, leaves the way clear; one on `own` is the looker's hull;
    // any other blocks (kStaticBody as either body names none). The answer is the one raycast's
    // hit would give, found without the search for the nearest: the first piece of the map in the
    // way will do, and then only the bodies before it are tried.
    Sight look(Vec3 origin, Vec3 direction, float maxDistance, BodyId target, BodyId own, float clearFrom) const;
    // Moves the body's solid shape (convex parts) along the direction without moving the body and
    // reports the first solid collider it would meet. Something it already touches counts when the
    // sweep heads into it, so a body resting on the ground sees the ground when swept downward.
    std::optional<SweepHit> sweep(BodyId body, Vec3 direction, float distance) const;
    // Picks what a sweep looks at: a body by its id (collider none), or a standing collider (body none).
    using SweepPick = std::function<bool(BodyId body, ColliderId collider)>;
    // Whether sweep() could report one of the things `pick` picks. When false it never does, so
    // a bot asking whether another bot is in its way need not sweep through the map at all.
    bool sweepMayMeet(BodyId body, Vec3 direction, float distance, const SweepPick& pick) const;
    // Whether sweep() would report a hit at all, stopping at the first it finds.
    bool sweepHits(BodyId body, Vec3 direction, float distance) const;

    // Counts for tests and benches.
    int bodyCount() const;
    int colliderCount() const;
    int triggerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
