/*
 * Supplies the tank's side of the bot gun: where it shoots from, where distances are measured
 * from, and how the turret turns. Each turn gathers the present pose, lets ai::turretStep work out
 * the next rotation, and writes it back once.
 */
#include "ai/ai_tank_turret.hpp"

#include "ai/ai_rules.hpp"
#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"

void AI_tank_turret::describe(engine::FieldTable& f)
{
    f.field("target", &AI_tank_turret::target)
        .field("barrelPos", &AI_tank_turret::barrelPos)
        .field("TimeToFire", &AI_tank_turret::TimeToFire)
        .field("ready", &AI_tank_turret::ready)
        .field("fireSnd", &AI_tank_turret::fireSnd)
        .field("gunPrecision", &AI_tank_turret::gunPrecision)
        .field("hastarget", &AI_tank_turret::hastarget)
        .field("readyToFire", &AI_tank_turret::readyToFire);
}

engine::GameObject* AI_tank_turret::muzzle() const { return barrelPos.get(); }

engine::Vec3 AI_tank_turret::gunPosition() const { return gameObject().position(); }

void AI_tank_turret::turn()
{
    // One write of the turret's pose, not three: each write moves the turret and every part on it.
    engine::GameObject& t = gameObject();
    ai::TurretPose pose{t.position(), t.rotation(), t.localRotation(), std::nullopt};
    // A turret without a parent leaves the hull empty, and turretStep then levels it against the
    // world. The hull's rotation is read anew on each turn because the hull moves under the
    // turret.
    if (const engine::GameObject* hull = t.parent()) pose.hull = hull->rotation();
    const engine::GameObject* aim = target.get();
    t.setRotation(ai::turretStep(pose, aim ? std::optional(aim->position()) : std::nullopt));
}
