#pragma once
// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform
// and the components that give the object its behaviour.
#include <memory>
#include <string>
#include <vector>

#include "platform/object_handle.hpp"
#include "platform/types.hpp"

namespace engine {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    // The scene's lists of objects by name follow the change.
    void setName(std::string n);
    const std::string& tag() const { return m_tag; }
    // The scene's lists of objects by tag follow the change.
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return m_tag == t; }

    // The object's own flag; an object is live only when it and every ancestor are active.
    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const
    {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (!o->m_active) return false;
        return true;
    }
    void setActive(bool active);

    Scene& scene() const { return *m_scene; }
    // A reference to keep across frames: it reads as none once this object is destroyed.
    ObjectHandle handle() const;
    bool destroyRequested() const { return m_destroyRequested; }

    // --- hierarchy -------------------------------------------------------------------
    GameObject* parent() const { return m_parent; }
    // Re-parents the object; keepWorld keeps its world pose, as moving a child in an editor does.
    void setParent(GameObject* parent, bool keepWorld = true);
    const std::vector<GameObject*>& children() const { return m_children; }
    GameObject* child(size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    // Finds a direct child by name, or a descendant by a path such as "turret/barrel".
    GameObject* find(std::string_view path) const;
    GameObject* root();

    // --- transform -------------------------------------------------------------------
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Both at once, as setPosition then setRotation would leave them, for one walk of the
    // subtree instead of two (the physics writes every body's pose back each step).
    void setPose(Vec3 p, Quat q);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Moves in world axes, or in the object's own axes when selfSpace is true.
    void translate(Vec3 delta, bool selfSpace = true);
    // Rotates by Euler degrees about the object's own axes (or world axes).
    void rotate(Vec3 eulerDegrees, bool selfSpace = true);
    // Turns the object so its forward axis points at a world point.
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));

    // Bumped whenever this object's pose changes; the physics bridge reads it to stay in step.
    uint64_t poseVersion() const { return m_poseVersion; }
    // When this object's own place under its parent last changed (its local pose or its parent),
    // and when its scale or an ancestor's last changed, on one clock of the scene that only runs
    // forward: a part whose stamps up to its body are older than a mark has not moved on the body.
    uint64_t localStamp() const { return m_localStamp; }
    uint64_t scaleStamp() const { return m_scaleStamp; }

    // --- components ------------------------------------------------------------------
    // Adds a component of a registered type by its type name; nullptr for an unknown type.
    Component* addComponent(std::string_view typeName);
    template <class T> T* addComponent();
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;   // self, then ancestors
    template <class T> T* getComponentInChildren() const; // self, then descendants depth first
    template <class T> std::vector<T*> getComponentsInChildren() const;
    Component* getComponent(std::string_view typeName) const;

private:
    friend class Scene;
    void adoptComponent(std::unique_ptr<Component> c);
    void touchPose();
    void stampLocal();
    void stampScale(uint64_t stamp);

    Scene* m_scene;
    uint32_t m_slot = 0; // this object's place in the handle table
    std::string m_name;
    std::string m_tag;
    bool m_active = true;
    bool m_destroyRequested = false;
    bool m_live = false; // woken: components added from now on wake at once
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    uint64_t m_poseVersion = 0;
    // The world matrix and rotation as of a pose version: asked for many times a frame (every
    // position of a part walks its parents), they are worked out again only after a move.
    mutable glm::mat4 m_world{1};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable uint64_t m_worldVersion = ~uint64_t(0);
    mutable uint64_t m_worldRotationVersion = ~uint64_t(0);
    uint64_t m_localStamp = 0;
    uint64_t m_scaleStamp = 0;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace engine

#include "platform/component.hpp"
#include "platform/component_cast.hpp"

namespace engine {

template <class T> T* GameObject::addComponent()
{
    auto c = std::make_unique<T>();
    c->m_hooks = hooksOf<T>();
    T* raw = c.get();
    adoptComponent(std::move(c));
    return raw;
}

template <class T> T* GameObject::getComponent() const
{
    for (auto& c : m_components)
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const
{
    for (const GameObject* o = this; o; o = o->m_parent)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInChildren() const
{
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : m_children)
        if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren() const
{
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    for (auto* ch : m_children) {
        auto more = ch->getComponentsInChildren<T>();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace engine
