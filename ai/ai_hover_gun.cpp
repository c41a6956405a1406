/*
 * Binds the state inherited from ai_gun to named fields, and measures enemies from the gun
 * object's own position, the same object that serves as its muzzle.
 */
#include "ai/ai_hover_gun.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"

void AI_hover_gun::describe(engine::FieldTable& f)
{
    f.field("target", &AI_hover_gun::target)
        .field("TimeToFire", &AI_hover_gun::TimeToFire)
        .field("gunPrecision", &AI_hover_gun::gunPrecision)
        .field("ready", &AI_hover_gun::ready)
        .field("fireSnd", &AI_hover_gun::fireSnd)
        .field("hastarget", &AI_hover_gun::hastarget)
        .field("readyToFire", &AI_hover_gun::readyToFire);
}

engine::Vec3 AI_hover_gun::gunPosition() const { return gameObject().position(); }
