#pragma once
// The bots' components: their registration, and how a bot's model is equipped with them.
#include "assets/vehicle_table.hpp"

namespace engine {
class ComponentRegistry;
class GameObject;
} // namespace engine
struct VehicleModelInfo;

// Registers the bot drivers, the bot guns and the autopilot with their scene fields.
void registerAiComponents(engine::ComponentRegistry& registry);

// Gives a bot's model its driver beside vehicle_stats on the root and its gun: on the turret,
// aiming from the barrel's point (a tank), or on the main gun (a hover). A walker gets neither.
void equipBot(engine::GameObject& root, const VehicleModelInfo& model);
