#pragma once
// The reward box as a prefab made by our code, "prefabs/boxBoss": a gift box of four side walls and
// a lid, each its own rigid body held still until it is blasted, on a base that spins with it; the
// fountain and the rain of triangles and the one hex it may give; its bang and its own fanfare.
#include <string_view>

namespace engine {
class GameObject;
class Resources;
}

// Fills root with the box; false for any other path. With root == nullptr it only answers.
bool buildRewardBox(std::string_view path, engine::GameObject* root);

// Makes the box known to the resources by path.
void addRewardBoxPrefab(engine::Resources& resources);
