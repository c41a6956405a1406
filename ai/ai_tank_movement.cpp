/*
 * Drives a bot tank with forces on its rigid body. Each physics step steers toward the front of
 * the path, pushes along the hull, then lets passPoint deal with a point that has been reached. A
 * bump into another bot starts a separate delayed check, which may ask for a new destination.
 */
#include "ai/ai_tank_movement.hpp"

#include "ai/ai_rules.hpp"
#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

AI_tank_movement::AI_tank_movement() { ZOLT_CALLABLE(letscheckThisGuy); }

void AI_tank_movement::describe(engine::FieldTable& f)
{
    f.field("nodeFinal", &AI_tank_movement::nodeFinal)
        .field("movSpeed", &AI_tank_movement::movSpeed)
        .field("destination_tactic", &AI_tank_movement::destination_tactic)
        .field("DistToMoveOn", &AI_tank_movement::DistToMoveOn)
        .field("lastStuckPos", &AI_tank_movement::lastStuckPos)
        .field("steer", &AI_tank_movement::steer)
        .field("throttle", &AI_tank_movement::throttle);
}

void AI_tank_movement::setMovSpeed()
{
    const auto* stats = gameObject().getComponentInParent<vehicle_stats>();
    // A tank without vehicle stats above it cruises with multiplier 1.
    movSpeed = ai::cruiseSpeed(false, Zolt::tank_movSpeed, stats ? stats->SPDMul : 1.0f);
}

void AI_tank_movement::start()
{
    ai_movement::start();
    if (const auto* stats = gameObject().getComponentInParent<vehicle_stats>())
        DistToMoveOn = ai::arrivalDistance(false, stats->prefabFolder);
}

void AI_tank_movement::fixedUpdate()
{
    auto* rb = body();
    if (!rb) return;
    // With no path there is no steering or driving force, and steer and throttle keep their last
    // values; the hold to the ground below still applies.
    if (!path.empty()) {
        const auto drive = ai::tankDrive({gameObject().position(), gameObject().forward(), gameObject().right()},
                                         path.front());
        steer = drive.steer;
        throttle = drive.throttle;
        rb->addRelativeTorque({0, Zolt::tank_rotSpeed * steer, 0});
        rb->addRelativeForce({0, 0, movSpeed * throttle});
        passPoint(DistToMoveOn);
    }
    // In the air the tank is pulled down harder, so it never floats off a ramp.
    holdToGround(*rb);
}

bool AI_tank_movement::wayBlocked()
{
    const auto* rb = body();
    return rb && ai::wayBlocked(*rb, false);
}

void AI_tank_movement::onCollisionEnter(const engine::Collision& c)
{
    // The delay gives both bots time to drive apart, so a brief touch does not cost the route.
    if (c.gameObject && c.gameObject->compareTag("BOT")) invoke(&AI_tank_movement::letscheckThisGuy, 3.0f);
}

void AI_tank_movement::letscheckThisGuy()
{
    auto* rb = body();
    if (!rb) return;
    // Only a bot met within 0.2 units straight ahead triggers the new destination; one beside or
    // behind does not.
    if (rb->sweepMeetsTag(gameObject().forward(), 0.2f, "BOT")) setFinalDestination();
}
