#pragma once
// The player's vehicle put on show on the reward screen and in the reward box: a playable model
// that stands where it is put and looks as it does in battle, in the player's team colours, but
// neither drives, aims, shoots nor takes the camera or the rig's sound.
#include <string>

#include "platform/types.hpp"

namespace engine {
class GameObject;
class Resources;
}

// Creates "prefabs/vehicle/<code>/playable" at a place and yaw; nullptr for an unknown code.
engine::GameObject* showVehicle(engine::Resources& resources, const std::string& code, engine::Vec3 at, float yaw,
                                int team);
