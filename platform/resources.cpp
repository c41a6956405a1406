/*
 * Looks up game assets by path and hands out shared pointers, so that callers asking for the same
 * path share one object. Each lookup tries a cache first, then the registered providers in order,
 * and textures also fall back to a PNG under the asset root. Prefabs are not cached: instantiate
 * creates a fresh root object, buildInto fills it from a JSON file or a builder, and a failed
 * build removes the object again. What nobody outside holds any more stays cached until
 * unloadUnused runs.
 */
#include "platform/resources.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/audio_clip.hpp"
#include "platform/engine.hpp"
#include "platform/font.hpp"
#include "platform/gui_style.hpp"
#include "platform/mesh.hpp"
#include "platform/scene_file.hpp"
#include "platform/texture.hpp"

namespace engine {

Resources::Resources(Engine& engine, std::filesystem::path assetRoot) : m_engine(engine), m_root(std::move(assetRoot))
{
}
Resources::~Resources() = default;

// The set insert succeeds only the first time, so an asset asked for every frame prints one
// message. The kind is part of the key, so a sound and a picture with the same path are reported
// separately.
void Resources::reportMissing(std::string_view kind, std::string_view path)
{
    const std::string key = std::string(kind) + ":" + std::string(path);
    if (m_reported.insert(key).second) std::cerr << "zolt: missing " << kind << " resource \"" << path << "\"\n";
}

// The first provider to return a non-null result wins and its result is stored. A miss is not
// stored, so the next call for that path asks every provider again.
template <class T, class P>
static std::shared_ptr<T> cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& cache,
                                 const std::vector<P>& providers, std::string_view path)
{
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    for (auto& p : providers)
        if (auto r = p(path)) {
            cache.emplace(std::string(path), r);
            return r;
        }
    return nullptr;
}

std::shared_ptr<AudioClip> Resources::clip(std::string_view path)
{
    auto r = cached(m_clips, m_clipProviders, path);
    if (!r) reportMissing("sound", path);
    return r;
}

std::shared_ptr<Texture> Resources::texture(std::string_view path)
{
    auto r = cached(m_textures, m_textureProviders, path);
    if (!r) {
        const auto file = m_root / "textures" / (std::string(path) + ".png");
        if (std::filesystem::exists(file)) {
            r = Texture::loadPng(file, std::cerr);
            // The helper stores only what providers return, so a picture loaded from disk has to
            // be added to the cache here.
            if (r) m_textures.emplace(std::string(path), r);
        }
    }
    if (!r) reportMissing("picture", path);
    return r;
}

std::shared_ptr<Font> Resources::font(std::string_view)
{
    // The game has one typeface; every font path names it.
    if (!m_font) m_font = std::make_shared<Font>();
    return m_font;
}

std::shared_ptr<Material> Resources::material(std::string_view path)
{
    auto r = cached(m_materials, m_materialProviders, path);
    if (!r) reportMissing("material", path);
    return r;
}

std::shared_ptr<const Mesh> Resources::shapeMesh(std::string_view shape, Vec3 size)
{
    char key[160];
    // Shape and size together form the cache key: "box" at 1, 2, 0.5 gives "box 1 2 0.5". Cutting
    // the name to 64 characters keeps the key within the buffer.
    std::snprintf(key, sizeof key, "%.*s %g %g %g", static_cast<int>(std::min<size_t>(shape.size(), 64)), shape.data(),
                  size.x, size.y, size.z);
    if (auto it = m_meshes.find(std::string_view(key)); it != m_meshes.end()) return it->second;
    auto mesh = std::make_shared<Mesh>();
    if (!Mesh::fromShape(shape, size, *mesh)) {
        reportMissing("shape", shape);
        return nullptr;
    }
    m_meshes.emplace(key, mesh);
    return mesh;
}

std::shared_ptr<PhysicMaterial> Resources::physicMaterial(std::string_view path)
{
    auto r = cached(m_physicMaterials, m_physicProviders, path);
    if (!r) reportMissing("physics material", path);
    return r;
}

bool Resources::prefabExists(std::string_view path) const
{
    if (std::filesystem::exists(m_root / "prefabs" / (std::string(path) + ".json"))) return true;
    // With a null root a builder is only asked whether it knows the path, as there is no object to
    // fill.
    for (auto& b : m_prefabBuilders)
        if (b(path, nullptr)) return true;
    return false;
}

bool Resources::buildInto(std::string_view path, GameObject& root)
{
    // A builder of the game may come back here too: the cycle is refused whoever closes it.
    if (std::find(m_building.begin(), m_building.end(), path) != m_building.end()) {
        std::string chain;
        // With "a" and then "b" being built, a request for "a" reads: "a" includes "b" includes
        // "a".
        for (const auto& b : m_building) chain += "\"" + b + "\" includes ";
        throw SceneError("prefab \"" + std::string(path) + "\" includes itself (" + chain + "\"" + std::string(path) + "\")");
    }
    m_building.emplace_back(path);
    // Takes the path off the stack on every way out, including a SceneError; a leftover entry
    // would make the next build of that prefab look like a cycle.
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{m_building};
    const auto file = m_root / "prefabs" / (std::string(path) + ".json");
    if (std::filesystem::exists(file)) {
        SceneFile::buildPrefab(m_engine, file, root);
        return true;
    }
    for (auto& b : m_prefabBuilders)
        if (b(path, &root)) return true;
    return false;
}

GameObject* Resources::instantiate(std::string_view path, Vec3 position, Quat rotation, GameObject* parent)
{
    auto& scene = m_engine.scene();
    const auto slash = path.rfind('/');
    const std::string leaf(slash == std::string_view::npos ? path : path.substr(slash + 1));
    GameObject* root = scene.createObject(leaf + "(Clone)", parent);
    bool built = false, broken = false;
    try {
        built = buildInto(path, *root);
    } catch (const SceneError& e) {
        std::cerr << "zolt: " << e.what() << "\n";
        // The error is already printed, so this keeps the prefab from being reported as missing
        // too.
        broken = true;
    }
    if (!built) {
        if (!broken) reportMissing("prefab", path);
        scene.destroyImmediate(root);
        return nullptr;
    }
    // Set again because the build had the root in its hands and may have renamed it.
    root->setName(leaf + "(Clone)");
    if (parent) {
        root->setLocalPosition(position);
        root->setLocalRotation(rotation);
    } else {
        root->setPosition(position);
        root->setRotation(rotation);
    }
    scene.wake(root);
    return root;
}

GameObject* Resources::instantiate(std::string_view path, GameObject* parent)
{
    return instantiate(path, Vec3(0), Quat(1, 0, 0, 0), parent);
}

size_t Resources::unloadUnused()
{
    size_t dropped = 0;
    auto sweep = [&](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of one means the cache holds the last reference.
            if (it->second.use_count() == 1) {
                it = cache.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
    };
    sweep(m_clips);
    sweep(m_textures);
    sweep(m_materials);
    sweep(m_physicMaterials);
    sweep(m_meshes);
    return dropped;
}

size_t Resources::cachedCount() const { return m_clips.size() + m_textures.size() + m_materials.size() + m_meshes.size(); }

} // namespace engine
