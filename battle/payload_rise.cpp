#include "battle/payload_rise.hpp"

#include "platform/component_registry.hpp"

void payload_rise::describe(engine::FieldTable& f)
{
    f.field("progressTrigger", &payload_rise::progressTrigger).field("rise", &payload_rise::rise);
}
