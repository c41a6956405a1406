/*
 * Hands each reward component type to the registry under its name, then passes what add returns to
 * that type's own describe.
 */
#include "rewards/reward_components.hpp"

#include "platform/component_registry.hpp"
#include "rewards/post_run.hpp"
#include "rewards/random_box_anims.hpp"
#include "rewards/random_rew_generator.hpp"

void registerRewardComponents(engine::ComponentRegistry& r)
{
    postRun::describe(r.add<postRun>("postRun"));
    randomRewGenerator::describe(r.add<randomRewGenerator>("randomRewGenerator"));
    randomBoxAnims::describe(r.add<randomBoxAnims>("randomBoxAnims"));
}
