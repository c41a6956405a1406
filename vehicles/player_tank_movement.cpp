/*
 * Drives a tracked vehicle by force and torque, leaving its actual speed and turning to the
 * physics body. start sets the driving force and claims the player's place, then fixedUpdate reads
 * the pad, applies the command and corrects the hull. The engine pitch is blended last, toward the
 * target found earlier in the step.
 */
#include "vehicles/player_tank_movement.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "state/zolt.hpp"
#include "vehicles/drive_rules.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

void player_tank_movement::describe(engine::FieldTable& f)
{
    f.field("movSpeed", &player_tank_movement::movSpeed)
        .field("pitchTarget", &player_tank_movement::pitchTarget)
        .field("throttle", &player_tank_movement::throttle)
        .field("steer", &player_tank_movement::steer);
}

void player_tank_movement::start()
{
    if (inShowroom(*this)) {
        // A component switched off gets no fixedUpdate, so a showroom model is neither set upright
        // nor pulled down.
        setEnabled(false);
        return;
    }
    Zolt::activePlayerVehicle = gameObject().handle();
    Zolt::isPlayerAlive = true;
    Zolt::InputCanMove = true;
    const vehicle_stats* stats = gameObject().getComponentInParent<vehicle_stats>();
    // A vehicle without stats on itself or above it drives with factor 1.
    movSpeed = tankDriveForce(Zolt::tank_movSpeed, stats ? stats->SPDMul : 1.0f);
    startEngineSound(*this, "sfx/tank");
}

void player_tank_movement::fixedUpdate()
{
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    engine::RandomStream& sound = engine().random(engine::stream::effects);
    if (Zolt::InputCanMove) {
        const TankCommand cmd = tankCommand(Zolt::InputLeft);
        throttle = cmd.throttle;
        steer = cmd.steer;
        if (throttle != 0) body->addRelativeForce({0, 0, movSpeed * throttle});
        if (steer != 0) body->addRelativeTorque({0, Zolt::tank_rotSpeed * steer, 0});
        // The pitch goes by the body's measured motion and not by the pad, and the spin is passed
        // in beside the speed.
        pitchTarget = enginePitchTarget(tankEngineSpeed(body->velocity(), body->angularVelocity()), kTankFullSpeed,
                                        sound.range(1.5f, 2.5f));
    }
    // The identity clears the heading as well as the tilt, so a tank set upright faces along the
    // world's z axis.
    if (tippedOver(gameObject().eulerAngles())) gameObject().setRotation(engine::Quat(1, 0, 0, 0));
    holdToGround(*body);
    if (Zolt::InputCanMove && !inShowroom(*this))
        if (engine::AudioSource* s = rigSound(*this)) s->setPitch(blendEnginePitch(s->pitch(), pitchTarget));
}
