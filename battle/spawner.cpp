#include "battle/spawner.hpp"

#include "platform/component_registry.hpp"

void spawner::describe(engine::FieldTable& f)
{
    f.field("team", &spawner::team).field("isFree", &spawner::isFree);
}
