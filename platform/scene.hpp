#pragma once
// The live world: every object of the loaded scene plus the ones that survive loads.
// It owns the objects, runs the hooks over snapshots of its component list and
// carries out destroys at one fixed point of the frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/game_object.hpp"

namespace engine {

class Engine;

class Scene {
public:
    // A scene of an engine (its objects reach the engine through it), or on its own in tests.
    explicit Scene(Engine* engine = nullptr) : m_engine(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates an empty object at the root (or under parent); its components wake when added.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);

    // Wakes every component below root that has not woken yet (awake, then onEnable).
    void wake(GameObject* root);

    // Destroys at the end of the frame (the object keeps working until then).
    void destroy(GameObject* obj, float delay = 0);
    void destroy(Component* c);
    // Removes an object at once; only for objects that never woke (a failed build).
    void destroyImmediate(GameObject* obj) { destroyNow(obj); }
    // Keeps a root object alive across scene loads.
    void keepOnLoad(GameObject* obj);
    bool keptOnLoad(const GameObject* obj) const;

    // --- finding -----------------------------------------------------------------------
    GameObject* find(std::string_view name) const;            // first live active object by name
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The objects with a tag, live or not, in creation order, without a copy: the guns look
    // through the bots every frame. The list holds until an object comes, goes or is retagged.
    const std::vector<GameObject*>& tagged(std::string_view tag) const;
    std::vector<GameObject*> roots() const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType() const;
    size_t objectCount() const { return m_objects.size(); }

    // --- the engine's passes -------------------------------------------------------------
    void runStarts();
    // Something may have become ready to start (a component came, woke or was switched on, an
    // object was switched on or moved under another): the next runStarts looks through the
    // components still waiting, which it otherwise skips.
    void noteStartsDue() { m_startsDue = true; }
    // Calls one hook (kHookUpdate, kHookFixedUpdate, kHookLateUpdate or kHookOnGUI) on every live
    // component whose type has it, in creation order; components made during the pass wait.
    void runPass(HookBits hook);
    void flushDestroys(float now);
    // Destroys everything not kept on load, at once (used by scene switches and shutdown).
    void clearForLoad();
    void clearAll();

    const std::vector<Component*>& components() const { return m_components; }
    // The components that are a T, in creation order, live or not. The list is kept until a
    // component comes or goes, so asking for the main camera or a scene's one manager many times
    // a frame does not look through the thousands of components of a map each time.
    template <class T> const std::vector<Component*>& componentsOfType() const;
    // The engine that runs this scene; nullptr for a scene on its own.
    Engine* engine() const { return m_engine; }

private:
    friend class GameObject;
    void registerComponent(Component* c);
    void destroyNow(GameObject* obj);
    void destroyComponentNow(Component* c);
    void collectSubtree(GameObject* obj, std::vector<GameObject*>& out);
    void refreshHookLists();
    // The first entry of a list in creation order that came after `order`.
    static size_t after(const std::vector<Component*>& list, uint64_t order);
    void dropErased();

    Engine* m_engine;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components; // creation order
    struct TypeList {
        uint64_t version = 0;
        std::vector<Component*> list;
    };
    uint64_t m_componentsVersion = 1; // moves on whenever m_components changes
    uint64_t m_nextOrder = 1;         // the creation order of the next component
    uint64_t m_erasures = 0;          // moves on whenever components leave m_components
    // The components of each hook, in creation order, as of m_hookListsVersion.
    std::vector<Component*> m_hookLists[4];
    uint64_t m_hookListsVersion = 0;
    // Components not started yet, in creation order (some wait for their object to be switched on).
    std::vector<Component*> m_unstarted;
    bool m_startsDue = false;
    // By each type's own number (typeNumber), so finding a type's list hashes no type name; the
    // lists sit apart so that a list handed out stays put while another type's list is made.
    mutable std::vector<std::unique_ptr<TypeList>> m_byType;
    static size_t nextTypeNumber();
    template <class T> static size_t typeNumber()
    {
        static const size_t n = nextTypeNumber();
        return n;
    }
    // The objects with a tag, in creation order, live or not: kept until an object comes, goes or
    // changes its tag, so the bots asking for each other every frame do not read the whole map.
    struct TagList {
        uint64_t version = 0;
        std::vector<GameObject*> list;
    };
    uint64_t m_objectsVersion = 1;
    uint64_t m_poseClock = 0; // the clock of the objects' local and scale stamps
    // Looked up by a string_view without making a string: tens of thousands of times a battle.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using TagLists = std::unordered_map<std::string, TagList, KeyHash, std::equal_to<>>;
    mutable TagLists m_byTag;
    // The same by name: the camera rig and the reactor are looked up by name many times a frame.
    mutable TagLists m_byName;
    const std::vector<GameObject*>& named(std::string_view name) const;
    // The list of one of the two kept by key (m_byTag or m_byName), brought up to date.
    const std::vector<GameObject*>& listed(TagLists& lists, std::string_view key, std::string GameObject::*field) const;
    std::vector<std::pair<GameObject*, float>> m_pendingObjectDestroys;
    std::vector<Component*> m_pendingComponentDestroys;
    std::vector<GameObject*> m_kept;
};

template <class T> const std::vector<Component*>& Scene::componentsOfType() const
{
    const size_t n = typeNumber<T>();
    if (n >= m_byType.size()) m_byType.resize(n + 1);
    if (!m_byType[n]) m_byType[n] = std::make_unique<TypeList>();
    TypeList& t = *m_byType[n];
    if (t.version != m_componentsVersion) {
        t.list.clear();
        for (auto* c : m_components)
            if (componentCast<T>(c)) t.list.push_back(c);
        t.version = m_componentsVersion;
    }
    return t.list;
}

template <class T> T* Scene::findObjectOfType() const
{
    for (auto* c : componentsOfType<T>())
        if (auto* t = componentCast<T>(c); t && c->isActiveAndEnabled()) return t;
    return nullptr;
}

template <class T> std::vector<T*> Scene::findObjectsOfType() const
{
    std::vector<T*> out;
    for (auto* c : componentsOfType<T>())
        if (auto* t = componentCast<T>(c); t && c->gameObject().activeInHierarchy()) out.push_back(t);
    return out;
}

} // namespace engine
