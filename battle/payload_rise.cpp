/*
 * Polls the reactor's progress once a second, then lets the physics step ease the piece up until
 * it arrives and the component switches off. The flag rising separates the two phases.
 */
#include "battle/payload_rise.hpp"

#include "battle/objective_payload.hpp"
#include "battle/objective_rules.hpp"
#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

payload_rise::payload_rise()
{
    ZOLT_CALLABLE(checkProgress);
}

void payload_rise::start()
{
    invokeRepeating(&payload_rise::checkProgress, 1, 1);
    // A piece at y = 3 with a rise of 2 gets the target height 5; a second run would add the
    // position again.
    rise = gameObject().position().y + rise;
}

void payload_rise::checkProgress()
{
    engine::GameObject* o = scene().find("payload");
    auto* payload = o ? o->getComponent<Objective_payload>() : nullptr;
    // A scene without a reactor, or progress exactly at the trigger, just waits for the next look.
    if (!payload || payload->normalizedProgress <= progressTrigger) return;
    rising = true;
    cancelInvoke(&payload_rise::checkProgress);
}

void payload_rise::fixedUpdate()
{
    if (!rising) return;
    const RiseStep s = riseStep(gameObject().position(), rise);
    gameObject().setPosition(s.position);
    if (s.settled) setEnabled(false);
}

void payload_rise::describe(engine::FieldTable& f)
{
    f.field("progressTrigger", &payload_rise::progressTrigger).field("rise", &payload_rise::rise);
}
