#pragma once
// The battle's effects as prefabs made by our code: "prefabs/death" (a vehicle blowing up),
// "prefabs/respawn" (the light column of a vehicle coming back or repairing), "prefabs/explosion"
// (a shell's hit), "prefabs/gunTracer" (a shot's fading line), "prefabs/gunFire" (the muzzle
// flash) and "prefabs/laser" (the laser mod's beam). Each one removes itself when it is over.
#include <string_view>

namespace engine {
class GameObject;
class Resources;
}

// How long each effect stays before it removes itself, in game seconds (the tracer fades away on
// its own and the laser keeps its fixed 5 s).
namespace effect_life {
inline constexpr float death = 6.0f;
inline constexpr float respawn = 3.5f;
inline constexpr float explosion = 2.0f;
inline constexpr float gunFire = 0.6f;
} // namespace effect_life

// Fills root with the effect of a prefab path; false for a path that is no effect of ours. With
// root == nullptr it only answers whether the path is one.
bool buildEffectPrefab(std::string_view path, engine::GameObject* root);

// Makes the effects known to the resources by path.
void addEffectPrefabs(engine::Resources& resources);
