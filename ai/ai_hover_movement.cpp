/*
 * Moves a bot hover by forces in each physics step. The gun's target, or failing that the next
 * route point, sets the turning torque, while the route point alone sets the push, so the hover
 * can face an enemy and slide elsewhere. A lift from the measured ground height and a lean drawn
 * from the two throttles follow. Route and waits come from ai_movement, which this class supplies
 * with its cruising force and its blocked-way check.
 */
#include "ai/ai_hover_movement.hpp"

#include "ai/ai_hover_gun.hpp"
#include "ai/ai_rules.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/physics_components.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

void AI_hover_movement::describe(engine::FieldTable& f)
{
    f.field("nodeFinal", &AI_hover_movement::nodeFinal)
        .field("movSpeed", &AI_hover_movement::movSpeed)
        .field("destination_tactic", &AI_hover_movement::destination_tactic)
        .field("lastStuckPos", &AI_hover_movement::lastStuckPos)
        .field("steer", &AI_hover_movement::steer)
        .field("throttleZ", &AI_hover_movement::throttleZ)
        .field("throttleX", &AI_hover_movement::throttleX);
}

void AI_hover_movement::setMovSpeed()
{
    const auto* stats = gameObject().getComponentInParent<vehicle_stats>();
    movSpeed = ai::cruiseSpeed(true, Zolt::tank_movSpeed, stats ? stats->SPDMul : 1.0f);
}

void AI_hover_movement::start()
{
    ai_movement::start();
    setEngineParticles(false);
}

void AI_hover_movement::setEngineParticles(bool activ)
{
    engine::GameObject* first = gameObject().child(0);
    if (!first) return;
    for (auto* c : first->children()) {
        auto* ps = c->getComponentInChildren<engine::ParticleSystem>();
        if (!ps) continue;
        if (activ && !ps->isPlaying()) ps->play();
        if (!activ && ps->isPlaying()) ps->stop();
    }
}

const AI_hover_gun* AI_hover_movement::gun()
{
    // Looked up through the whole model once, not in every step.
    if (const engine::GameObject* o = m_gunObject.get())
        if (const auto* g = o->getComponent<AI_hover_gun>()) return g;
    const AI_hover_gun* g = gameObject().getComponentInChildren<AI_hover_gun>();
    // A gun that is not found clears the handle, so the search runs again at the next step until
    // one turns up.
    m_gunObject = g ? &g->gameObject() : nullptr;
    return g;
}

void AI_hover_movement::fixedUpdate()
{
    auto* rb = body();
    if (!rb) return;
    // Cleared each step, so with no route left both throttles stay 0 and the lean is worked out
    // for a hover at rest.
    throttleZ = throttleX = 0;
    const ai::BodyPose pose{gameObject().position(), gameObject().forward(), gameObject().right()};

    // The nose follows the gun's target, else the way ahead.
    const AI_hover_gun* gun = this->gun();
    const engine::GameObject* target = gun ? gun->target.get() : nullptr;
    if (target || !path.empty()) {
        steer = ai::hoverSteer(pose, target ? target->position() : path.front());
        rb->addRelativeTorque({0, Zolt::tank_rotSpeed * steer, 0});
    }
    if (!path.empty()) {
        const auto drive = ai::hoverDrive(pose, path.front());
        throttleZ = drive.throttleZ;
        throttleX = drive.throttleX;
        rb->addRelativeForce({movSpeed * throttleX, 0, movSpeed * throttleZ});
        // Comes last in the block because it may erase the point that the steering and the push
        // have just read.
        passPoint(ai::arrivalDistance(true, ""));
    }

    // The hover's own hull never holds it up.
    if (const auto h = heightAboveGround(*rb, 2.0f)) rb->addRelativeForce({0, ai::hoverLift(*h, random().range(0, 5)), 0});

    const ai::Lean lean = ai::hoverLean({throttleZ, throttleX});
    // The yaw is read back and handed on unchanged, so the blend tilts the hull without undoing
    // the turn made by the torque; a weight of 0.1 spreads the tilt over many steps.
    const float yaw = engine::quatToYaw(gameObject().localRotation());
    gameObject().setLocalRotation(
        engine::blendRotation(gameObject().localRotation(), engine::eulerToQuat({lean.pitch, yaw, lean.roll}), 0.1f));
}

bool AI_hover_movement::wayBlocked()
{
    const auto* rb = body();
    return rb && ai::wayBlocked(*rb, true);
}
