/*
 * Holds a hull up on springs. Once, start() collects the track ends as points in the root's own
 * axes; each fixedUpdate() then casts one ray per end along the hull's down direction and turns
 * each hit into a push on the body. Ends, rays and hits share one index, so the three lists must
 * stay in step.
 */
#include "vehicles/track_suspension.hpp"

#include <cmath>

#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "vehicles/drive_rules.hpp"

void track_suspension::describe(engine::FieldTable& f)
{
    f.field("clearance", &track_suspension::clearance)
        .field("sag", &track_suspension::sag)
        .field("reach", &track_suspension::reach)
        .field("dampingRatio", &track_suspension::dampingRatio);
}

void track_suspension::start()
{
    engine::GameObject& root = gameObject();
    for (const engine::SphereCollider* s : root.getComponentsInChildren<engine::SphereCollider>()) {
        const engine::GameObject& o = s->gameObject();
        // The hull's bumper balls are no track ends: a spring there would take a share of the
        // weight the four ends then lack, and the tank would ride low and grip less.
        if (s->isTrigger() || !o.name().starts_with(kTrackEndPrefix)) continue;
        const engine::Vec3 scale = glm::abs(o.lossyScale());
        // The largest scale axis sets the radius, and the absolute value keeps it positive on a
        // mirrored part. A radius of 0.5 with clearance 0.2 rests at 0.7, and with reach 0.2 its
        // ray is 0.9 long.
        const float radius = s->radius * std::max({scale.x, scale.y, scale.z});
        m_ends.push_back({o.handle(), root.inverseTransformPoint(o.transformPoint(s->center())), radius + clearance});
    }
}

void track_suspension::fixedUpdate()
{
    // Cleared before the early return, so a body that cannot be sprung does not keep the last
    // step's count.
    m_grounded = 0;
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body || !body->id() || m_ends.empty()) return;
    engine::PhysicsBridge& physics = engine().physics();
    const engine::GameObject& root = gameObject();
    TrackContact c;
    c.up = root.up();
    c.gravity = body->useGravity ? physics.world().gravity() : engine::Vec3(0);
    c.massShare = body->mass / float(m_ends.size());
    // Takes a fixed 9.81, not c.gravity, so the springs stay as stiff when the body's gravity is
    // off.
    c.stiffness = trackStiffness(c.massShare, 9.81f, sag);
    // Critical damping of a mass on a spring is 2 * sqrt(k * m); the ratio takes a part of it.
    c.damping = 2.0f * dampingRatio * std::sqrt(c.stiffness * c.massShare);
    c.dt = engine().time().fixedDeltaTime;
    const glm::mat4 toWorld = root.localToWorld(); // once for every end, not once each
    m_rays.resize(m_ends.size());
    m_hits.resize(m_ends.size());
    for (std::size_t i = 0; i < m_ends.size(); ++i)
        m_rays[i] = {engine::Vec3(toWorld * glm::vec4(m_ends[i].anchor, 1)), m_ends[i].rest + reach};
    // The rays only look: the pushes below move nothing before the step, so all are asked first.
    physics.world().raycasts(m_rays, -c.up, body->id(), m_hits);
    for (std::size_t i = 0; i < m_ends.size(); ++i) {
        const End& end = m_ends[i];
        const std::optional<engine::RayHit>& hit = m_hits[i];
        // An end over a gap pushes nothing, and the others do not take over its share.
        if (!hit) continue;
        ++m_grounded;
        engine::PhysicMaterial track, ground;
        if (const engine::GameObject* o = end.object.get())
            if (const auto* col = o->getComponent<engine::SphereCollider>()) track = col->material();
        if (const engine::Collider* g = physics.collider(hit->collider)) ground = g->material();
        c.distance = hit->distance;
        c.rest = end.rest;
        c.normal = hit->normal;
        // Velocity at the contact, not at the centre, so a turning hull counts too.
        c.velocity = body->pointVelocity(hit->point);
        c.grip = engine::combinedFriction(track, ground);
        const TrackForces f = trackForces(c);
        body->addForceAtPosition(f.spring + f.friction, hit->point);
    }
}
