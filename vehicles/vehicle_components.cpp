#include "vehicles/vehicle_components.hpp"

#include "platform/component_registry.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/player_hover_gun.hpp"
#include "vehicles/player_tank_turret.hpp"
#include "vehicles/vehicle_stats.hpp"

void registerVehicleComponents(engine::ComponentRegistry& registry)
{
    vehicle_stats::describe(registry.add<vehicle_stats>("vehicle_stats"));
    registry.add<FX_shield>("FX_shield");
    player_tank_turret::describe(registry.add<player_tank_turret>("player_tank_turret"));
    player_hover_gun::describe(registry.add<player_hover_gun>("player_hover_gun"));
}
