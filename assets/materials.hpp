#pragma once
// The game's own materials, named by resource path ("mats/RedTeam", "mats/GOLD" …).
#include <memory>
#include <string_view>

namespace engine {
struct Material;
struct PhysicMaterial;
}

// A fresh material for one of the game's paths, or nullptr for a path that is no material of ours
// (the resources then report it as missing).
std::shared_ptr<engine::Material> makeMaterial(std::string_view path);

// The game's physics materials by path ("mats/noFriction"), or nullptr for any other path.
std::shared_ptr<engine::PhysicMaterial> makePhysicMaterial(std::string_view path);
