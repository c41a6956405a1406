#pragma once
// The showroom's rules as plain functions: where the camera goes for a vehicle and for a tree,
// how a drag turns the model, how long the stats bars are and which look a tree shape takes.
#include <string>

#include "platform/types.hpp"

namespace showroom {

// Every physics step the camera covers this fraction of the way that remains.
inline constexpr float kGlide = 0.1f;
// The model's yaw when it appears.
inline constexpr float kModelYaw = 225.f;

// Above the middle of tree t (0 hover, 1 tank, 2 premium), looking straight down.
engine::Vec3 treeViewPosition(int tree);
inline engine::Vec3 treeViewAngles() { return {90, 0, 0}; }
// The camera's place for a vehicle: on the main screen and the options it stands 1 higher.
engine::Vec3 vehicleViewPosition(engine::Vec3 anchor, int menuSituation);
inline engine::Vec3 vehicleViewAngles() { return {20, 0, 0}; }
// The model stands 1 above the camera's place.
inline engine::Vec3 modelPosition(engine::Vec3 cameraTarget) { return cameraTarget + engine::Vec3(0, 1, 0); }

// One step of a finger turning the model: half a degree per pixel, in whole degrees towards zero;
// a drag to the right lowers the yaw.
struct Drag {
    float yaw = kModelYaw;
    int lastX = 0;
};
Drag dragStep(Drag d, int fingerX);

// Bar lengths of the stats panel as fractions of the full 3.8 s (not clamped).
struct StatBars {
    float armour = 0, speed = 0, damage = 0;
};
StatBars statBars(int maxHP, float speedMul, int damage, const std::string& tierCode);
// " reload: 1.50 s." for a 3 s reload and a multiplier of 0.5.
std::string reloadLabel(float reloadTime, float reloadMul);

// How a tree shape looks for a vehicle's ownership.
enum class ShapeLook {
    Scene,     // the look the scene gave it (locked, and premium until bought)
    Team,      // the player's team colour (owned)
    Offered,   // the team material tinted dark red (offered for triangles)
};
ShapeLook shapeLook(const std::string& code, int ownage);

} // namespace showroom
