#include "vehicles/vehicle_components.hpp"

#include "platform/component_registry.hpp"
#include "vehicles/avoid_flip.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/player_collider_friction.hpp"
#include "vehicles/player_hover_movement.hpp"
#include "vehicles/player_tank_movement.hpp"
#include "vehicles/tank_turret_parts.hpp"
#include "vehicles/track_suspension.hpp"
#include "vehicles/vehicle_stats.hpp"

void registerVehicleComponents(engine::ComponentRegistry& registry)
{
    vehicle_stats::describe(registry.add<vehicle_stats>("vehicle_stats"));
    registry.add<FX_shield>("FX_shield");
    player_tank_movement::describe(registry.add<player_tank_movement>("player_tank_movement"));
    player_colliderFriction::describe(registry.add<player_colliderFriction>("player_colliderFriction"));
    avoid_flip::describe(registry.add<avoid_flip>("avoid_flip"));
    registry.add<player_tank_faketurret>("player_tank_faketurret");
    registry.add<player_mantlet>("player_mantlet");
    track_suspension::describe(registry.add<track_suspension>("track_suspension"));
    player_hover_movement::describe(registry.add<player_hover_movement>("player_hover_movement"));
}
