// The physics world joined to the scene.
//  1. bodies and colliders coming and going
//  2. the step: poses in, simulate, poses out, reports to components
//  3. queries
#include "platform/physics_bridge.hpp"

#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"

namespace engine {

PhysicsBridge::PhysicsBridge() = default;
PhysicsBridge::~PhysicsBridge() = default;

Collider* PhysicsBridge::collider(ColliderId id) const
{
    auto it = m_colliders.find(id);
    return it == m_colliders.end() ? nullptr : it->second;
}

Rigidbody* PhysicsBridge::body(BodyId id) const
{
    auto it = m_bodies.find(id);
    return it == m_bodies.end() ? nullptr : it->second;
}

// --- 1. bodies and colliders -------------------------------------------------------------

namespace {

Pose worldPose(const GameObject& o) { return {o.position(), o.rotation()}; }

// The newest stamp between a collider's object and its body's: above the last push's, the collider
// may sit elsewhere on the body. The body's own moves (each step's pull, a hover's lean) leave it.
uint64_t placeOnBody(const GameObject& part, const GameObject& body)
{
    uint64_t s = part.scaleStamp();
    for (const GameObject* o = &part; o && o != &body; o = o->parent()) s = std::max(s, o->localStamp());
    return s;
}

Rigidbody* owningBody(const Collider& c)
{
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && !rb->leaving() && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

} // namespace

void PhysicsBridge::addBody(Rigidbody& rb)
{
    if (rb.m_id) return;
    BodyDesc d;
    d.mass = rb.mass;
    d.linearDrag = rb.drag;
    d.angularDrag = rb.angularDrag;
    d.centerOfMass = rb.centerOfMass;
    d.kinematic = rb.isKinematic;
    d.freezePosition = rb.freezePosition;
    d.freezeRotation = rb.freezeRotation;
    d.useGravity = rb.useGravity;
    d.pose = worldPose(rb.gameObject());
    rb.m_id = m_world.createBody(d);
    rb.m_syncedPose = rb.gameObject().poseVersion();
    m_bodies[rb.m_id] = &rb;
    // Colliders already in the world below this object now move with it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled() || owningBody(*c) != &rb) continue;
        removeCollider(*c);
        addCollider(*c);
    }
}

void PhysicsBridge::removeBody(Rigidbody& rb)
{
    if (!rb.m_id) return;
    std::vector<Collider*> orphans = rb.m_colliders;
    for (Collider* c : orphans) removeCollider(*c);
    m_world.destroyBody(rb.m_id);
    m_bodies.erase(rb.m_id);
    rb.m_id = kStaticBody;
    // What stays behind of a body that went is part of the map, as it would be without one.
    for (Collider* c : orphans)
        if (c->isActiveAndEnabled() && !c->gameObject().destroyRequested()) addCollider(*c);
}

Pose PhysicsBridge::colliderLocalPose(const Collider& c) const
{
    const GameObject& o = c.gameObject();
    const Vec3 centre = o.position() + o.rotation() * (c.m_center * o.lossyScale());
    if (!c.m_body) return {centre, o.rotation()};
    const GameObject& b = c.m_body->gameObject();
    const Quat inv = glm::inverse(b.rotation());
    return {inv * (centre - b.position()), glm::normalize(inv * o.rotation())};
}

void PhysicsBridge::addCollider(Collider& c)
{
    if (c.m_id) return;
    Rigidbody* rb = owningBody(c);
    if (rb && !rb->m_id) {
        addBody(*rb); // adds this collider on the way
        if (c.m_id) return;
    }
    c.m_body = rb;
    const ShapeDesc shape = c.shape(c.gameObject().lossyScale());
    c.m_id = m_world.addCollider(rb ? rb->m_id : kStaticBody, shape, colliderLocalPose(c), c.m_isTrigger,
                                 c.m_material.dynamicFriction);
    if (!c.m_id) {
        c.m_body = nullptr;
        return;
    }
    m_world.setFrictionCombine(c.m_id, c.m_material.frictionCombine);
    // A piece of the map follows its object's pose; a part of a body only its place on the body.
    c.m_syncedPose = rb ? placeOnBody(c.gameObject(), rb->gameObject()) : c.gameObject().poseVersion();
    m_colliders[c.m_id] = &c;
    if (rb) rb->m_colliders.push_back(&c);
}

void PhysicsBridge::removeCollider(Collider& c)
{
    if (!c.m_id) return;
    m_world.removeCollider(c.m_id);
    m_colliders.erase(c.m_id);
    if (c.m_body) std::erase(c.m_body->m_colliders, &c);
    c.m_id = kNoCollider;
    c.m_body = nullptr;
}

// --- 2. the step -------------------------------------------------------------------------

void PhysicsBridge::pushPoses()
{
    // Objects moved by hand since the last step take their bodies and colliders along.
    for (auto& [id, rb] : m_bodies) {
        const GameObject& o = rb->gameObject();
        if (o.poseVersion() == rb->m_syncedPose) continue;
        if (rb->isKinematic) m_world.moveKinematic(id, worldPose(o));
        else m_world.setBodyPose(id, worldPose(o));
        rb->m_syncedPose = o.poseVersion();
    }
    for (auto& [id, c] : m_colliders) {
        const GameObject& o = c->gameObject();
        if (c->m_body) {
            const uint64_t place = placeOnBody(o, c->m_body->gameObject());
            if (place == c->m_syncedPose) continue;
            m_world.setColliderLocalPose(id, colliderLocalPose(*c));
            c->m_syncedPose = place;
            continue;
        }
        if (o.poseVersion() == c->m_syncedPose) continue;
        m_world.setStaticColliderPose(id, colliderLocalPose(*c));
        c->m_syncedPose = o.poseVersion();
    }
}

void PhysicsBridge::pullPoses()
{
    for (auto& [id, rb] : m_bodies) {
        if (rb->isKinematic) continue;
        GameObject& o = rb->gameObject();
        const Pose p = m_world.bodyPose(id);
        o.setPose(p.position, p.rotation);
        rb->m_syncedPose = o.poseVersion(); // its colliders keep their place on it (see pushPoses)
    }
}

namespace {

// Hands a report to every live component of an object (a snapshot: a handler may add components).
template <class F> void deliver(GameObject& o, F&& call)
{
    std::vector<Component*> list;
    for (auto& c : o.components()) list.push_back(c.get());
    for (Component* c : list)
        if (c->isActiveAndEnabled()) call(*c);
}

GameObject& reportObject(Collider& c) { return c.attachedRigidbody() ? c.attachedRigidbody()->gameObject() : c.gameObject(); }

} // namespace

void PhysicsBridge::dispatch()
{
    // Copies: a handler may switch colliders off, which edits the world's lists.
    const std::vector<TriggerStay> stays = m_world.triggerStays();
    for (const auto& s : stays) {
        Collider* t = collider(s.trigger);
        Collider* o = collider(s.other);
        if (!t || !o) continue;
        deliver(t->gameObject(), [&](Component& c) { c.onTriggerStay(*o); });
        if (&reportObject(*t) != &t->gameObject()) deliver(reportObject(*t), [&](Component& c) { c.onTriggerStay(*o); });
        deliver(o->gameObject(), [&](Component& c) { c.onTriggerStay(*t); });
        if (&reportObject(*o) != &o->gameObject()) deliver(reportObject(*o), [&](Component& c) { c.onTriggerStay(*t); });
    }
    const std::vector<ContactStart> starts = m_world.contactStarts();
    for (const auto& s : starts) {
        Collider* a = collider(s.a);
        Collider* b = collider(s.b);
        if (!a || !b) continue;
        const Collision seenByA{b, &reportObject(*b), s.point, s.normal};
        const Collision seenByB{a, &reportObject(*a), s.point, -s.normal};
        deliver(reportObject(*a), [&](Component& c) { c.onCollisionEnter(seenByA); });
        deliver(reportObject(*b), [&](Component& c) { c.onCollisionEnter(seenByB); });
    }
}

void PhysicsBridge::step(float dt)
{
    pushPoses();
    m_world.step(dt);
    pullPoses();
    dispatch();
}

// --- 3. queries --------------------------------------------------------------------------

RaycastHit PhysicsBridge::toHit(Vec3 point, Vec3 normal, float distance, ColliderId id) const
{
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = collider(id);
    if (h.collider) {
        h.rigidbody = h.collider->attachedRigidbody();
        h.object = &reportObject(*h.collider);
    }
    return h;
}

std::optional<RaycastHit> PhysicsBridge::raycast(Vec3 origin, Vec3 direction, float maxDistance) const
{
    if (glm::length(direction) < 1e-9f) return std::nullopt;
    auto hit = m_world.raycast(origin, glm::normalize(direction), maxDistance);
    if (!hit) return std::nullopt;
    return toHit(hit->point, hit->normal, hit->distance, hit->collider);
}

BodyId PhysicsBridge::reportingBody(const GameObject& o) const
{
    const Rigidbody* rb = o.getComponent<Rigidbody>();
    if (!rb || !rb->id()) return kStaticBody;
    const auto it = m_bodies.find(rb->id());
    return it != m_bodies.end() && it->second == rb ? rb->id() : kStaticBody;
}

Sight PhysicsBridge::look(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target,
                          const GameObject* own, float clearFrom) const
{
    if (glm::length(direction) < 1e-9f) return {};
    // A hit reports a body's object, so the world can tell the objects apart by their bodies.
    const BodyId targetBody = reportingBody(target), ownBody = own ? reportingBody(*own) : kStaticBody;
    if (targetBody && (!own || ownBody))
        return m_world.look(origin, glm::normalize(direction), maxDistance, targetBody, ownBody, clearFrom);
    const auto hit = raycast(origin, direction, maxDistance);
    if (!hit || hit->object == &target || hit->distance >= clearFrom) return {};
    if (own && hit->object == own) return {Sight::Seen::Own, hit->point};
    return {Sight::Seen::Blocked, Vec3(0.f)};
}

std::optional<RaycastHit> PhysicsBridge::sweep(const Rigidbody& rb, Vec3 direction, float distance) const
{
    if (!rb.id() || glm::length(direction) < 1e-9f) return std::nullopt;
    auto hit = m_world.sweep(rb.id(), glm::normalize(direction), distance);
    if (!hit) return std::nullopt;
    return toHit(hit->point, hit->normal, hit->distance, hit->collider);
}

bool PhysicsBridge::sweepMeetsTag(const Rigidbody& rb, Vec3 direction, float distance, std::string_view tag) const
{
    if (!rb.id() || glm::length(direction) < 1e-9f) return false;
    // What a hit on each would report: a body's object, or a standing collider's.
    const auto tagged = [&](BodyId body, ColliderId collider) {
        if (body) {
            const Rigidbody* other = this->body(body);
            return other && other->gameObject().compareTag(tag);
        }
        Collider* c = this->collider(collider);
        return c && reportObject(*c).compareTag(tag);
    };
    if (!m_world.sweepMayMeet(rb.id(), glm::normalize(direction), distance, tagged)) return false;
    const auto hit = sweep(rb, direction, distance);
    return hit && hit->object && hit->object->compareTag(tag);
}

bool PhysicsBridge::sweepHits(const Rigidbody& rb, Vec3 direction, float distance) const
{
    return rb.id() && glm::length(direction) >= 1e-9f && m_world.sweepHits(rb.id(), glm::normalize(direction), distance);
}

void PhysicsBridge::staticTriangles(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices,
                                    std::vector<const GameObject*>* owners) const
{
    // In the order the colliders were made, not the hash map's: the same map gives the same
    // triangles (and so the same navigation mesh and routes) on every visit.
    std::vector<std::pair<ColliderId, const Collider*>> ordered;
    ordered.reserve(m_colliders.size());
    for (const auto& [id, c] : m_colliders)
        if (!c->attachedRigidbody() && !c->isTrigger()) ordered.emplace_back(id, c);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, c] : ordered) {
        const Pose pose = m_world.colliderWorldPose(id);
        const ShapeDesc shape = c->shape(c->gameObject().lossyScale());
        const uint32_t base = uint32_t(vertices.size());
        auto put = [&](Vec3 local) {
            vertices.push_back(pose.position + pose.rotation * local);
            if (owners) owners->push_back(&c->gameObject());
        };
        if (shape.kind == ShapeDesc::Kind::Box) {
            const Vec3 h = shape.halfExtents;
            for (int i = 0; i < 8; ++i) put({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
            static const uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            for (uint32_t f : faces) indices.push_back(base + f);
        } else if (shape.kind == ShapeDesc::Kind::Mesh) {
            for (const Vec3& p : shape.points) put(p);
            for (uint32_t i : shape.indices) indices.push_back(base + i);
        }
    }
}

} // namespace engine
