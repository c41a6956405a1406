#include "vehicles/vehicle_stats.hpp"

#include "platform/component_registry.hpp"

void vehicle_stats::describe(engine::FieldTable& f)
{
    f.field("health", &vehicle_stats::health)
        .field("maxHP", &vehicle_stats::maxHP)
        .field("damage", &vehicle_stats::damage)
        .field("vehicleTierCode", &vehicle_stats::vehicleTierCode)
        .field("prefabFolder", &vehicle_stats::prefabFolder)
        .field("vehicleTeam", &vehicle_stats::vehicleTeam)
        .field("vehicleTank", &vehicle_stats::vehicleTank)
        .field("HPMul", &vehicle_stats::HPMul)
        .field("DMGMul", &vehicle_stats::DMGMul)
        .field("SPDMul", &vehicle_stats::SPDMul)
        .field("RLDMul", &vehicle_stats::RLDMul)
        .field("GunSoundID", &vehicle_stats::GunSoundID)
        .field("shieldStat", &vehicle_stats::shieldStat);
}
