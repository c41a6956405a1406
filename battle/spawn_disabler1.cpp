/*
 * Destroys its own game object on creation when pointsToDisable equals the battle's target score;
 * with 300, the point stays in battles to 200 or 400.
 */
#include "battle/spawn_disabler1.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"

void spawn_disabler1::awake()
{
    if (pointsToDisable == Zolt::gameScoreTarget) gameObject().scene().destroy(&gameObject());
}

void spawn_disabler1::describe(engine::FieldTable& f)
{
    f.field("pointsToDisable", &spawn_disabler1::pointsToDisable);
}
