/*
 * Calls Die on the touching collider's root object, provided it is tagged as bot or player and has
 * vehicle_stats.
 */
#include "battle/deathtrigger.hpp"

#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "vehicles/vehicle_stats.hpp"

void deathtrigger::onTriggerStay(engine::Collider& other)
{
    engine::GameObject* root = other.gameObject().root();
    if (!root->compareTag("BOT") && !root->compareTag("player")) return;
    if (auto* stats = root->getComponent<vehicle_stats>()) stats->Die();
}
