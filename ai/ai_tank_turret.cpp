#include "ai/ai_tank_turret.hpp"

#include "platform/component_registry.hpp"
#include "platform/euler.hpp"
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
    engine::GameObject& t = gameObject();
    const engine::Quat r0 = t.rotation();
    float yaw = 0;
    if (const engine::GameObject* aim = target.get()) {
        t.lookAt(aim->position());
        yaw = t.localEulerAngles().y;
    }
    t.setLocalEulerAngles({0, yaw, 0});
    t.setRotation(engine::rotateTowards(r0, t.rotation(), 1.0f));
}
