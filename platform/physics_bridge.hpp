#pragma once
// Joins the physics world to the scene: bodies and colliders come and go with their
// components, poses are synced both ways around each step, and trigger and contact
// reports reach the components of the objects involved.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics_world.hpp"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsBridge {
public:
    PhysicsBridge();
    ~PhysicsBridge();
    PhysicsBridge(const PhysicsBridge&) = delete;
    PhysicsBridge& operator=(const PhysicsBridge&) = delete;

    // One fixed step: poses in, simulate, poses out, then the trigger and contact reports.
    void step(float dt);
    PhysicsWorld& world() { return m_world; }

    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) const;
    std::optional<RaycastHit> sweep(const Rigidbody& rb, Vec3 direction, float distance) const;
    // Whether the object sweep()'s hit reports carries the tag; only a sweep that may meet such an
    // object is made in full.
    bool sweepMeetsTag(const Rigidbody& rb, Vec3 direction, float distance, std::string_view tag) const;
    // Whether sweep() would report a hit, for less than the sweep.
    bool sweepHits(const Rigidbody& rb, Vec3 direction, float distance) const;
    // The raycast's nearest hit as a gun's look judges it (PhysicsWorld::look), `target` and `own`
    // being the objects the hit would report.
    Sight look(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target, const GameObject* own,
               float clearFrom) const;

    // Triangles of every solid static collider in world space (what vehicles can drive on);
    // owners, when given, gets the object of each vertex, so a bad map can name the culprit.
    void staticTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices,
                         std::vector<const GameObject*>* owners = nullptr) const;

    Collider* collider(ColliderId id) const;
    Rigidbody* body(BodyId id) const;

private:
    void pushPoses();
    void pullPoses();
    void dispatch();
    Pose colliderLocalPose(const Collider& c) const;
    RaycastHit toHit(Vec3 point, Vec3 normal, float distance, ColliderId collider) const;
    // The body whose parts' hits report this object, or kStaticBody when it has none in the world.
    BodyId reportingBody(const GameObject& o) const;

    PhysicsWorld m_world;
    std::unordered_map<BodyId, Rigidbody*> m_bodies;
    std::unordered_map<ColliderId, Collider*> m_colliders;
};

} // namespace engine
