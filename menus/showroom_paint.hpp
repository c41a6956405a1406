#pragma once
// Paints the showroom's model in the player's team colour and skin. The one call the showroom
// makes for its looks, so the vehicles' own paint can take over here in one line.
namespace engine {
class GameObject;
}

// Puts the team on the model's vehicle_stats and paints its parts and team light.
void paintShowroomVehicle(engine::GameObject& model, int team, int skin);
