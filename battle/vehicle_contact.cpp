#include "battle/vehicle_contact.hpp"

#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "vehicles/vehicle_stats.hpp"

vehicle_stats* vehicleInPlayOf(engine::Collider& collider)
{
    engine::GameObject* root = collider.gameObject().root();
    if (!root->compareTag("BOT") && !root->compareTag("player")) return nullptr;
    auto* stats = root->getComponent<vehicle_stats>();
    // A vehicle destroyed this frame keeps its colliders until the frame ends; it holds nothing.
    if (!stats || stats->isDead() || root->destroyRequested()) return nullptr;
    return stats;
}
