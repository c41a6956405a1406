#pragma once
// The game's own materials, named by resource path ("mats/RedTeam", "mats/GOLD" …).
#include <memory>
#include <string_view>

namespace engine {
struct Material;
}

// A fresh material for one of the game's paths, or nullptr for a path that is no material of ours
// (the resources then report it as missing).
std::shared_ptr<engine::Material> makeMaterial(std::string_view path);
