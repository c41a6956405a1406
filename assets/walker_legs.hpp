#pragma once
// The walker's legs on its model: a hip joint on each hip with its knee on the first child, both
// starting in the leg's phase, a light on each leg, and on the player's model the driving that
// knows which hips are left and which are right.
namespace engine {
class GameObject;
}
struct VehicleModelInfo;

// Fits the leg joints, the leg lights and (playable) the walker's driving onto a built walker.
void addWalkerLegs(engine::GameObject& root, const VehicleModelInfo& info, bool playable);
