#pragma once
// Scene and prefab files (JSON). A scene file holds a list of objects; a prefab file one
// object. Loading runs in passes: create the objects and set their fields, resolve the
// references between objects, then wake the components. Any fault raises SceneError
// naming the file and the place, as "file: /objects/2/components/0/volume: ...".
#include <filesystem>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class SceneFile {
public:
    // Builds every object of a scene file into the engine's world and wakes them.
    static std::vector<GameObject*> load(Engine& engine, const std::filesystem::path& file);
    // Fills root from a prefab file (not woken; the caller places and wakes it).
    static void buildPrefab(Engine& engine, const std::filesystem::path& file, GameObject& root);
};

} // namespace engine
