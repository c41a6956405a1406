/*
 * Turns a gun on its hull and fires it. update first aims at the target chosen a frame ago, or
 * along the camera rig when there is none, then searches anew, points the laser and shoots. Both
 * ways of aiming end in turnTo, which makes a local rotation out of a world one.
 */
#include "vehicles/player_tank_turret.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "vehicles/gun_rules.hpp"

player_tank_turret::player_tank_turret() : PlayerGun(0.6f) {}

engine::Vec3 player_tank_turret::sightOrigin() const
{
    const engine::GameObject* b = barrelPos.get();
    return b ? b->position() : gameObject().position();
}

engine::Vec3 player_tank_turret::nearestFrom() const { return gameObject().position(); }

void player_tank_turret::turnTo(engine::Quat world)
{
    const engine::GameObject* hull = gameObject().parent();
    gameObject().setLocalRotation(gun::turretFacing(hull ? hull->rotation() : engine::Quat(1, 0, 0, 0), world));
}

void player_tank_turret::lookatcamera()
{
    // Without a rig in the scene the turret keeps its last facing.
    if (const engine::GameObject* rig = scene().find("Camera_unit")) turnTo(rig->rotation());
}

void player_tank_turret::update()
{
    if (!ready) return;
    // The aim follows the choice of the last frame.
    if (const engine::GameObject* t = target.get()) {
        engine::GameObject& self = gameObject();
        // lookAt is only a step on the way: it tilts the object toward the target too, and turnTo
        // replaces that rotation at once.
        self.lookAt(t->position());
        turnTo(self.rotation());
    } else {
        lookatcamera();
    }
    getEnemyTarget();
    pointLaser();
    if (fireHeld()) triggerPressed();
    lockOnSound();
}

void player_tank_turret::triggerPressed()
{
    if (!readyToFire) return;
    engine::GameObject* tracer = shotEffects(0.5f);
    mainShot(tracer);
}

void player_tank_turret::describe(engine::FieldTable& f)
{
    f.field("barrelPos", &player_tank_turret::barrelPos)
        .field("visualBarrelPos", &player_tank_turret::visualBarrelPos)
        .field("gunPrecision", &player_tank_turret::gunPrecision);
}
