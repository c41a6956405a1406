#include "vehicles/vehicle_components.hpp"

#include "platform/component_registry.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/vehicle_stats.hpp"

void registerVehicleComponents(engine::ComponentRegistry& registry)
{
    vehicle_stats::describe(registry.add<vehicle_stats>("vehicle_stats"));
    registry.add<FX_shield>("FX_shield");
}
