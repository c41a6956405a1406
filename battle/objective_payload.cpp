#include "battle/objective_payload.hpp"

#include "platform/component_registry.hpp"

void Objective_payload::describe(engine::FieldTable& f)
{
    f.field("targetPos", &Objective_payload::targetPos).field("movDir", &Objective_payload::movDir);
}
