#include "vehicles/avoid_flip.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "vehicles/drive_rules.hpp"

void avoid_flip::describe(engine::FieldTable& f) { f.field("maxFlip", &avoid_flip::maxFlip); }

void avoid_flip::fixedUpdate()
{
    // Nearly always the body stands well within the limit, and reading its angles costs more
    // than the rest of the step's rule.
    if (tiltSurelyWithin(gameObject().rotation(), maxFlip)) return;
    const engine::Vec3 e = gameObject().eulerAngles();
    const engine::Vec3 limited = limitTilt(e, maxFlip);
    if (limited != e) gameObject().setEulerAngles(limited);
}
