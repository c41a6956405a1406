#pragma once
// Resources by path ("prefabs/vehicle/tn3/playable", "sfx/tank", "gui/hex", "mats/RedTeam").
// Prefabs come from JSON files under assets/prefabs or from builders the game registers;
// sounds, pictures and materials come from files or from the game's own generators.
// A missing resource is reported once, naming the path, and yields nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace engine {

class Engine;

struct AudioClip;
class Font;
class Texture;
struct Material;
struct PhysicMaterial;
struct Mesh;
class GameObject;
class Scene;
class SceneFile;

class Resources {
public:
    using ClipProvider = std::function<std::shared_ptr<AudioClip>(std::string_view path)>;
    using TextureProvider = std::function<std::shared_ptr<Texture>(std::string_view path)>;
    using MaterialProvider = std::function<std::shared_ptr<Material>(std::string_view path)>;
    using PhysicMaterialProvider = std::function<std::shared_ptr<PhysicMaterial>(std::string_view path)>;
    // Fills a fresh root object for a prefab path; false when it does not know the path.
    // Called with root == nullptr it only answers whether it knows the path.
    using PrefabBuilder = std::function<bool(std::string_view path, GameObject* root)>;

    Resources(Engine& engine, std::filesystem::path assetRoot);
    ~Resources();

    const std::filesystem::path& assetRoot() const { return m_root; }
    void addClipProvider(ClipProvider p) { m_clipProviders.push_back(std::move(p)); }
    void addTextureProvider(TextureProvider p) { m_textureProviders.push_back(std::move(p)); }
    void addMaterialProvider(MaterialProvider p) { m_materialProviders.push_back(std::move(p)); }
    void addPhysicMaterialProvider(PhysicMaterialProvider p) { m_physicProviders.push_back(std::move(p)); }
    void addPrefabBuilder(PrefabBuilder b) { m_prefabBuilders.push_back(std::move(b)); }

    std::shared_ptr<AudioClip> clip(std::string_view path);
    std::shared_ptr<Texture> texture(std::string_view path);
    std::shared_ptr<Font> font(std::string_view path);
    std::shared_ptr<Material> material(std::string_view path);
    // How a surface grips ("mats/noFriction"); colliders take a copy of their own.
    std::shared_ptr<PhysicMaterial> physicMaterial(std::string_view path);
    // The mesh of a primitive ("box", "sphere" … as Mesh::fromShape names them), shared by every
    // renderer of the same shape and size; nullptr, reported once, for an unknown shape.
    std::shared_ptr<const Mesh> shapeMesh(std::string_view shape, Vec3 size);
    bool prefabExists(std::string_view path) const;
    // Builds a prefab's content into an existing object (not woken); false when missing.
    // A prefab that includes itself, directly or through others, raises SceneError.
    bool buildInto(std::string_view path, GameObject& root);
    // The prefab paths being built now, outermost first, so a file can name the cycle it closes.
    const std::vector<std::string>& prefabsBeingBuilt() const { return m_building; }

    // Creates an instance named after the path's last segment + "(Clone)"; nullptr when missing.
    GameObject* instantiate(std::string_view path, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject* instantiate(std::string_view path, GameObject* parent = nullptr);

    // Drops cached resources that nothing references any more.
    size_t unloadUnused();
    size_t cachedCount() const;

private:
    void reportMissing(std::string_view kind, std::string_view path);

    Engine& m_engine;
    std::filesystem::path m_root;
    std::vector<ClipProvider> m_clipProviders;
    std::vector<TextureProvider> m_textureProviders;
    std::vector<MaterialProvider> m_materialProviders;
    std::vector<PhysicMaterialProvider> m_physicProviders;
    std::vector<PrefabBuilder> m_prefabBuilders;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> m_clips;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> m_materials;
    std::map<std::string, std::shared_ptr<PhysicMaterial>, std::less<>> m_physicMaterials;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> m_meshes;
    std::shared_ptr<Font> m_font;
    std::set<std::string, std::less<>> m_reported;
    std::vector<std::string> m_building;
};

} // namespace engine
