/*
 * Drives a floating vehicle in physics steps: the pad becomes a command, the command a push, the
 * height above ground a lift, and both command and camera heading end in the body's rotation.
 * start fills in movSpeed, which scales the push, and sets ready. Lift and rotation do not depend
 * on ready, so a vehicle nobody drives still floats.
 */
#include "vehicles/player_hover_movement.hpp"

#include <glm/geometric.hpp>

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "state/zolt.hpp"
#include "vehicles/drive_rules.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

void player_hover_movement::describe(engine::FieldTable& f)
{
    f.field("movSpeed", &player_hover_movement::movSpeed)
        .field("ready", &player_hover_movement::ready)
        .field("pitchTarget", &player_hover_movement::pitchTarget);
}

void player_hover_movement::start()
{
    // Leaving here does not switch the component off, so fixedUpdate goes on lifting a showroom
    // model.
    if (inShowroom(*this)) return;
    Zolt::activePlayerVehicle = gameObject().handle();
    ready = true;
    Zolt::isPlayerAlive = true;
    Zolt::InputCanMove = true;
    const vehicle_stats* stats = gameObject().getComponentInParent<vehicle_stats>();
    movSpeed = hoverDriveForce(Zolt::tank_movSpeed, stats ? stats->SPDMul : 1.0f);
    startEngineSound(*this, "sfx/hover");
}

void player_hover_movement::fixedUpdate()
{
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    engine::GameObject& me = gameObject();
    // The body's own yaw is the fallback: while not ready, or without a camera rig, it keeps its
    // heading.
    float yaw = me.localEulerAngles().y;
    HoverCommand cmd;
    if (ready) {
        if (Zolt::InputCanMove) cmd = hoverCommand(Zolt::InputLeft);
        pitchTarget = enginePitchTarget(glm::length(body->velocity()), kHoverFullSpeed,
                                        engine().random(engine::stream::effects).range(1.5f, 2.0f));
        if (Zolt::InputCanMove && !inShowroom(*this))
            if (engine::AudioSource* s = rigSound(*this)) s->setPitch(blendEnginePitch(s->pitch(), pitchTarget));
        body->addRelativeForce({cmd.side * movSpeed, 0, cmd.forward * movSpeed});
        // The rig's heading as a local yaw of this body (in its parent's axes).
        if (const engine::GameObject* rig = cameraRig(*this)) {
            // Undoing the parent's rotation leaves the rig's heading relative to it: with a level
            // parent at yaw 90 and the rig at 120, the local yaw is 30. Without a parent the
            // identity makes local and world the same.
            const engine::Quat parent = me.parent() ? me.parent()->rotation() : engine::Quat(1, 0, 0, 0);
            yaw = engine::quatToEuler(glm::inverse(parent) * rig->rotation()).y;
        }
    }
    // With no ground found within kHoverReach there is no height to work from, and no lift is
    // added in that step.
    if (auto h = heightAboveGround(*body, kHoverReach)) {
        const bool leaning = cmd.pitch != 0 || cmd.roll != 0;
        const int bob = engine().random(engine::stream::driving).range(0, 5);
        body->addRelativeForce({0, hoverLift(*h, leaning, bob), 0});
    }
    me.setLocalRotation(hoverLean(me.localRotation(), cmd.pitch, yaw, cmd.roll));
}
