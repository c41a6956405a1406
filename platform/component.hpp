#pragma once
// The base of every piece of game behaviour. The engine calls the hooks below in the
// frame order written down in engine.hpp; delayed calls are scheduled by name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GameObject;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_object; }
    // The registered type name, as scene files spell it ("SceneLoader", "vehicle_stats").
    const std::string& typeName() const { return m_typeName; }

    bool enabled() const { return m_enabled; }
    // Switching a component off stops its frame, step and GUI calls (delayed calls go on).
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // --- delayed calls by name, on scaled game time; they die with the component ---
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float firstDelay, float every);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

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

    // Runs a callable registered by name; false when the component has no such method.
    bool callByName(std::string_view method);
    bool hasMethod(std::string_view method) const;

protected:
    // Makes a method callable by name (for invoke and invokeRepeating).
    void method(std::string name, std::function<void()> fn);

private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    GameObject* m_object = nullptr;
    std::string m_typeName;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // onEnable has run and onDisable not since
    bool m_destroyed = false;
    std::unordered_map<std::string, std::function<void()>> m_methods;
};

} // namespace engine
