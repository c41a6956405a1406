#pragma once
// The vehicle components that scene and prefab files may name.
namespace engine {
class ComponentRegistry;
}

// Registers every vehicle component with its field table; the game calls it once at start-up.
void registerVehicleComponents(engine::ComponentRegistry& registry);
