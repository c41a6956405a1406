/*
 * Moves a legged vehicle by forces on its body while the legs are animated apart from it.
 * fixedUpdate turns the pad into pushes and a LegOrder; the order only sets flags on the hips,
 * which then step by themselves. awake sets the root's height from the feet, and start sets the
 * centre of mass and claims the player's place. The camera's heading turns the body, and that turn
 * can set the legs treading.
 */
#include "vehicles/player_spider_movement.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/physics_world.hpp"
#include "state/zolt.hpp"
#include "vehicles/drive_rules.hpp"
#include "vehicles/spider_leg_base.hpp"
#include "vehicles/spider_rules.hpp"
#include "vehicles/vehicle_drive.hpp"

void player_spider_movement::describe(engine::FieldTable& f)
{
    f.field("movSpeed", &player_spider_movement::movSpeed)
        .field("leftLegs", &player_spider_movement::leftLegs)
        .field("rightLegs", &player_spider_movement::rightLegs)
        .field("pitchTarget", &player_spider_movement::pitchTarget)
        .field("throttle", &player_spider_movement::throttle)
        .field("steer", &player_spider_movement::steer);
}

void player_spider_movement::SetAnimLegs(bool InvertL, bool InvertR, bool forward)
{
    // Handles are resolved at each call, so a leg whose object is gone or carries no hip is passed
    // over.
    for (const auto* side : {&leftLegs, &rightLegs})
        for (const engine::ObjectHandle& h : *side)
            if (engine::GameObject* o = h.get())
                if (auto* hip = o->getComponent<spider_leg_base>()) {
                    // The hip hands the motion and the gait on to its knee, but not the direction:
                    // the knee gets its next pose number from the hip and needs no direction of
                    // its own.
                    hip->SetInvert(side == &leftLegs ? InvertL : InvertR);
                    hip->SetMoving(true);
                    hip->SetForward(forward);
                }
}

void player_spider_movement::StopLegs()
{
    // Only the moving flag is cleared. The pose number stays, so the legs take up their cycle
    // where it stopped.
    for (const auto* side : {&leftLegs, &rightLegs})
        for (const engine::ObjectHandle& h : *side)
            if (engine::GameObject* o = h.get())
                if (auto* hip = o->getComponent<spider_leg_base>()) hip->SetMoving(false);
}

void player_spider_movement::order(const LegOrder& o)
{
    // A Keep order matches neither branch and leaves the legs as they are.
    if (o.motion == LegMotion::Walk) SetAnimLegs(o.invertLeft, o.invertRight, o.forwardGait);
    else if (o.motion == LegMotion::Stop) StopLegs();
}

void player_spider_movement::awake()
{
    if (inShowroom(*this)) return; // the showroom places its models itself
    engine::GameObject& me = gameObject();
    // How far below the root the feet reach: the lowest of the round contacts under the body.
    float feet = 0;
    // The lowest point of a sphere is its centre less the scaled radius. With the root at 3, a
    // centre at 1.5, radius 0.5 and scale 1, that is 3 - (1.5 - 0.5) = 2. Triggers are left out
    // because they hold nothing up.
    for (const auto* c : me.getComponentsInChildren<engine::SphereCollider>())
        if (!c->isTrigger())
            feet = std::max(feet, me.position().y - (c->gameObject().position().y - c->radius * c->gameObject().lossyScale().y));
    // No contact reaches below the root, so there is no foot to stand on and the position stays.
    if (feet <= 0) return;
    const auto* body = me.getComponent<engine::Rigidbody>();
    const float above = 2.0f;
    const engine::Vec3 from = me.position() + engine::Vec3(0, above, 0);
    // The ray starts 2 above the root, so ground a little over the root is still met from above.
    // It ends 1 below the feet: with feet at 2 it is 5 long and reaches 3 below the root. Over a
    // deeper drop nothing is hit and the walker stays where it was made.
    const auto hit = engine().physics().world().raycast(from, {0, -1, 0}, above + feet + 1.0f, body ? body->id() : 0);
    if (!hit) return;
    // With the root at 3 the ray starts at 5, and a hit after 4 puts the ground at 1, just where
    // feet 2 below the root stand.
    const float ground = from.y - hit->distance;
    const float stand = standingHeight(me.position().y, feet, ground);
    if (stand != me.position().y) me.setPosition({me.position().x, stand, me.position().z});
}

void player_spider_movement::start()
{
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (body) body->setCenterOfMass(kSpiderStartCentre);
    if (inShowroom(*this)) {
        // A showroom model stands where it is put, legs and all.
        if (body) {
            // A kinematic body does not answer to forces, and switching the component off ends
            // fixedUpdate, so neither the pushes nor the upright reset touch the model.
            body->setKinematic(true);
            body->setFreezePosition(true);
        }
        setEnabled(false);
        return;
    }
    Zolt::activePlayerVehicle = gameObject().handle();
    Zolt::isPlayerAlive = true;
    Zolt::InputCanMove = true;
    movSpeed = spiderDriveForce(Zolt::tank_movSpeed);
    startEngineSound(*this, "sfx/tank");
}

void player_spider_movement::fixedUpdate()
{
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    engine::GameObject& me = gameObject();
    engine::RandomStream& sound = engine().random(engine::stream::effects);
    if (Zolt::InputCanMove) {
        const engine::Vec3 tilt = me.localEulerAngles();
        const TankCommand cmd = tankCommand(Zolt::InputLeft);
        throttle = cmd.throttle;
        steer = cmd.steer;
        // This is the resting value. A strafe, a push or a turn on the spot replaces it below with
        // a fresh random value in each step, and the blend at the end evens out the jumps.
        pitchTarget = 0.5f;
        if (steer != 0) {
            body->addRelativeForce({movSpeed * steer * kSpiderSideFactor, 0, 0});
            pitchTarget = sound.range(1.5f, 2.5f);
        }
        if (throttle != 0) {
            // The centre of mass follows the throttle alone: strafing without throttle uses the
            // standing centre.
            body->setCenterOfMass(kSpiderWalkCentre);
            body->addRelativeForce({0, 0, movSpeed * throttle});
            pitchTarget = sound.range(1.5f, 2.5f);
        } else {
            body->setCenterOfMass(kSpiderStandCentre);
        }
        const LegOrder walk = padLegOrder(cmd);
        order(walk);

        // The rig's heading as a local yaw of this body (in its parent's axes); the body turns a
        // tenth of the way toward it and keeps its own pitch and roll.
        float heading = tilt.y;
        // Without a rig the heading stays the body's own yaw, so the blend below has nothing to
        // turn toward.
        if (const engine::GameObject* rig = cameraRig(*this)) {
            const engine::Quat parent = me.parent() ? me.parent()->rotation() : engine::Quat(1, 0, 0, 0);
            heading = engine::quatToEuler(glm::inverse(parent) * rig->rotation()).y;
        }
        // The gap shrinks by a tenth in each step, so the turn slows as it closes: 50 degrees left
        // become 45, then 40.5.
        me.setLocalRotation(engine::blendRotation(me.localRotation(), engine::eulerToQuat({tilt.x, heading, tilt.z}), 0.1f));

        // The turn may move the legs only when the pad left them undecided, or treading would
        // overrule the walk. The yaw is read again after the blend, so it is the rest of the turn
        // that counts: a level body at 0 with a heading of 90 is compared at 9.
        if (walk.motion == LegMotion::Keep) {
            const LegOrder turning = turnLegOrder(me.localEulerAngles().y, heading);
            if (turning.motion == LegMotion::Walk) pitchTarget = sound.range(1.5f, 2.5f);
            order(turning);
        }
    }
    // The reset drops the heading along with the tilt; the blend above brings it back over the
    // next steps. This and the pull to the ground stand outside the input test, so they also work
    // while the player may not move.
    if (tippedOver(me.eulerAngles())) me.setRotation(engine::Quat(1, 0, 0, 0));
    holdToGround(*body);
    if (Zolt::InputCanMove && !inShowroom(*this))
        if (engine::AudioSource* s = rigSound(*this)) s->setPitch(blendEnginePitch(s->pitch(), pitchTarget));
}
