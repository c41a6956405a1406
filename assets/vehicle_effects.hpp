#pragma once
// The looks that every vehicle model carries: paint parts by layer, the team light, the track belts,
// the hover engines' streams and, on a bot, its own engine sound.
struct VehicleModelInfo;
namespace engine {
class GameObject;
}

// Puts the effect components on a freshly built model (root as the model builder made it).
void addVehicleEffects(engine::GameObject& root, const VehicleModelInfo& info, bool playable);
