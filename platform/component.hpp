#pragma once
// The base of every piece of game behaviour. The engine calls the hooks below in the
// frame order written down in engine.hpp; delayed calls are scheduled by name.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Engine;
class Collider;
struct Collision;

// The per-frame hooks a component type gives a body of its own; the scene's passes visit only
// the components that do, not the thousands of map pieces that never act in a frame.
enum HookBits : unsigned char {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGUI = 8,
    kAllHooks = 15,
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_object; }
    // The scene and the engine this component lives in, reached through its own object.
    Scene& scene() const;
    Engine& engine() const;
    // The registered type name, as scene files spell it ("SceneLoader", "vehicle_stats").
    const std::string& typeName() const { return m_typeName; }

    bool enabled() const { return m_enabled; }
    // Switching a component off stops its frame, step and GUI calls (delayed calls go on).
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // --- delayed calls by name, on scaled game time; they die with the component ---
    // A name the component has not declared (ZOLT_CALLABLE) is a programming error: these
    // throw UnknownMethod at once, naming the component and the name, rather than letting a
    // misspelt call fail silently when it falls due.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float firstDelay, float every);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;
    // The same calls named by member: invoke(&SceneLoader::addalpha, 0.02f).
    template <class C> void invoke(void (C::*m)(), float delay) { invoke(nameOf(m), delay); }
    template <class C> void invokeRepeating(void (C::*m)(), float firstDelay, float every)
    {
        invokeRepeating(nameOf(m), firstDelay, every);
    }
    template <class C> void cancelInvoke(void (C::*m)()) { cancelInvoke(nameOf(m)); }
    template <class C> bool isInvoking(void (C::*m)()) const { return isInvoking(nameOf(m)); }

    // --- hooks -------------------------------------------------------------------------
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

    // Runs a declared method by name; false when the component has no such method.
    bool callByName(std::string_view method);
    bool hasMethod(std::string_view method) const;

protected:
    using Method = void (Component::*)();
    // Makes a member callable by name; use ZOLT_CALLABLE(member), which spells the name once.
    template <class C> void declareCallable(std::string name, void (C::*m)())
    {
        static_assert(std::is_base_of_v<Component, C>);
        m_methods.push_back({std::move(name), static_cast<Method>(m)});
    }

private:
    template <class C> const std::string& nameOf(void (C::*m)()) const
    {
        static_assert(std::is_base_of_v<Component, C>);
        return nameOfMethod(static_cast<Method>(m));
    }
    const std::string& nameOfMethod(Method m) const;
    // Throws UnknownMethod unless the name was declared.
    void requireMethod(std::string_view name) const;

    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    template <class T> friend T* componentCast(Component* c);
    friend uint32_t castTypeNumber(const Component& c);
    GameObject* m_object = nullptr;
    std::string m_typeName;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // onEnable has run and onDisable not since
    bool m_destroyed = false;
    unsigned char m_hooks = kAllHooks; // a type whose hooks are unknown gets every pass
    uint64_t m_order = 0;              // place in the scene's creation order
    mutable uint32_t m_castType = 0;   // the number of its dynamic type (castTypeNumber), 0 until its first cast
    struct Callable {
        std::string name;
        Method method;
    };
    std::vector<Callable> m_methods; // a handful each: a list beats a map
};

// A delayed call to a name the component never declared.
struct UnknownMethod : std::logic_error {
    using std::logic_error::logic_error;
};

} // namespace engine

// Declares a member of the component being constructed as callable by its own name:
// ZOLT_CALLABLE(addalpha) in SceneLoader's constructor makes "addalpha" call addalpha().
#define ZOLT_CALLABLE(member) \
    declareCallable(#member, &std::remove_reference_t<decltype(*this)>::member)

namespace engine {

// The hooks T (or a base between it and Component) overrides: the member's type names the class
// that declares it.
template <class T> constexpr unsigned char hooksOf()
{
    using Plain = void (Component::*)();
    unsigned char h = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), Plain>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), Plain>) h |= kHookOnGUI;
    return h;
}

} // namespace engine
