#pragma once
// Scene and prefab files (JSON). A scene file holds a list of objects; a prefab file one
// object. Loading runs in passes: create the objects and set their fields, resolve the
// references between objects, then wake the components. Any fault raises SceneError
// naming the file and the place, as "file: /objects/2/components/0/volume: ...".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace engine {

class Engine;
class GameObject;

class SceneFile {
public:
    // Builds every object of a scene file into the engine's world and wakes them.
    static std::vector<GameObject*> load(Engine& engine, const std::filesystem::path& file);
    // Fills root from a prefab file (not woken; the caller places and wakes it).
    static void buildPrefab(Engine& engine, const std::filesystem::path& file, GameObject& root);

    // One top-level object of a scene file as it stands in the file, without building it.
    struct OutlineObject {
        std::string name, tag, prefab;
        Vec3 position{0, 0, 0};
        int team = 0;                  // a component's "team" field, 0 when none has one
        std::optional<Vec3> target;    // a component's "targetPos" field
    };
    // The top-level objects of a scene file, for pictures of a scene made without loading it;
    // raises SceneError as load does for a file that cannot be read.
    static std::vector<OutlineObject> outline(const std::filesystem::path& file);
};

} // namespace engine
