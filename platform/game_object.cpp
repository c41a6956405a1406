/*
 * Keeps scene objects in a tree, works out their world poses on demand, and backs the handles that
 * refer to them. A pose write changes local values, stamps them from the scene's clock, then
 * raises the pose version of the object and its descendants; localToWorld and rotation recompute
 * when that version differs from the one they cached. World setters convert through the parent and
 * end in the same local writes. Constructor and destructor claim and free slots in one table,
 * which handle lookups read.
 */
#include "platform/game_object.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/scene.hpp"

namespace engine {

void GameObject::setName(std::string n)
{
    if (n == m_name) return;
    m_name = std::move(n);
    ++m_scene->m_objectsVersion;
}

void GameObject::setTag(std::string t)
{
    if (t == m_tag) return;
    m_tag = std::move(t);
    ++m_scene->m_objectsVersion;
}

namespace {
// The slot table behind ObjectHandle: one entry per object alive now or once. A freed slot
// keeps its generation, one higher than that of the object that held it, so no old handle
// can ever match the next object placed there.
struct Slot {
    GameObject* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used: index 0 means none
    std::vector<uint32_t> free;
};
// Made with the first object and never freed, so that no object outlives it at exit; handles are
// read hundreds of thousands of times a battle, so reading it checks no guard of a local static.
constinit SlotTable* g_slots = nullptr;
SlotTable& slotTable()
{
    if (!g_slots) g_slots = new SlotTable;
    return *g_slots;
}
} // namespace

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name))
{
    SlotTable& t = slotTable();
    if (t.free.empty()) {
        t.slots.push_back(Slot{});
        m_slot = uint32_t(t.slots.size() - 1);
    } else {
        // The destructor already raised this slot's generation. If slot 1 was last held at
        // generation 1, the next object's handle is (1, 2), and the old handle (1, 1) no longer
        // matches.
        m_slot = t.free.back();
        t.free.pop_back();
    }
    t.slots[m_slot].object = this;
}

GameObject::~GameObject()
{
    SlotTable& t = slotTable();
    Slot& s = t.slots[m_slot];
    s.object = nullptr;
    // A slot whose generation would wrap is retired rather than reused.
    if (++s.generation != 0) t.free.push_back(m_slot);
}

ObjectHandle GameObject::handle() const { return ObjectHandle(m_slot, slotTable().slots[m_slot].generation); }

ObjectHandle::ObjectHandle(const GameObject* object)
{
    if (object) *this = object->handle();
}

GameObject* ObjectHandle::get() const
{
    // A live object never has generation 0: slots start at 1, and one that wraps to 0 stays off
    // the free list.
    if (m_generation == 0 || !g_slots) return nullptr; // no object was ever made: no handle is live
    const SlotTable& t = *g_slots;
    if (m_index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[m_index];
    return s.generation == m_generation ? s.object : nullptr;
}

std::string objectName(ObjectHandle handle)
{
    const GameObject* o = handle.get();
    return o ? o->name() : std::string();
}

void GameObject::setActive(bool active)
{
    if (m_active == active) return;
    const bool was = activeInHierarchy();
    m_active = active;
    if (active) m_scene->noteStartsDue();
    const bool now = activeInHierarchy();
    // Under a switched-off ancestor the flag changes but the effective state does not, so no hook
    // runs here.
    if (was == now) return;
    // Hooks follow the change for the whole subtree.
    std::vector<GameObject*> subtree;
    m_scene->collectSubtree(this, subtree);
    if (now) {
        m_scene->wake(this);
    } else {
        for (auto* o : subtree)
            for (auto& c : o->m_components)
                if (c->m_enabledCalled) {
                    // Cleared before the hook runs, so a nested switch-off from inside it cannot
                    // call onDisable twice for this component.
                    c->m_enabledCalled = false;
                    c->onDisable();
                }
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorld)
{
    if (parent == m_parent || parent == this) return;
    // The world pose has to be read before the link changes, as both getters go through the
    // current parent. Leaving an unrotated, unscaled parent at (5, 0, 0) for the top level turns
    // local (1, 0, 0) into (6, 0, 0); without keepWorld the local value stays and the object jumps
    // to (1, 0, 0). The local scale is kept either way.
    const Vec3 wp = position();
    const Quat wr = rotation();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    m_scene->noteStartsDue(); // it may have left a switched-off parent
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
    }
    stampLocal();
    stampScale(m_localStamp); // the scales above it are others now
    // Needed even when the setters were skipped: the local values are the same, but the cached
    // world values belong to the old parent.
    touchPose();
}

GameObject* GameObject::find(std::string_view path) const
{
    const GameObject* cur = this;
    // Each pass takes one path segment and steps down one level; among children of the same name
    // the first wins. An empty path returns this object, and a segment with no match gives
    // nullptr.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* ch : cur->m_children)
            if (ch->m_name == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::root()
{
    GameObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

// --- transform ---------------------------------------------------------------------------

void GameObject::stampLocal() { m_localStamp = ++m_scene->m_poseClock; }

void GameObject::stampScale(uint64_t stamp)
{
    m_scaleStamp = stamp;
    for (auto* ch : m_children) ch->stampScale(stamp);
}

void GameObject::touchPose()
{
    // Raising the version is what makes the caches stale; a local write that skipped this would
    // leave old world matrices in use here and below. The walk covers the whole subtree, so a move
    // costs more the more descendants there are.
    ++m_poseVersion;
    for (auto* ch : m_children) ch->touchPose();
}

void GameObject::setLocalPosition(Vec3 p)
{
    m_localPosition = p;
    stampLocal();
    touchPose();
}

void GameObject::setLocalRotation(Quat q)
{
    m_localRotation = glm::normalize(q);
    stampLocal();
    touchPose();
}

void GameObject::setLocalScale(Vec3 s)
{
    m_localScale = s;
    stampLocal();
    stampScale(m_localStamp);
    touchPose();
}

Vec3 GameObject::localEulerAngles() const { return quatToEuler(m_localRotation); }
void GameObject::setLocalEulerAngles(Vec3 d) { setLocalRotation(eulerToQuat(d)); }

glm::mat4 GameObject::localToWorld() const
{
    if (m_worldVersion != m_poseVersion) {
        // Scale acts first, then rotation, then translation. With scale 2, yaw 90 and position (5,
        // 0, 0), the local point (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (7, 0, 0).
        const glm::mat4 m = glm::translate(glm::mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                            glm::scale(glm::mat4(1), m_localScale);
        m_world = m_parent ? m_parent->localToWorld() * m : m;
        m_worldVersion = m_poseVersion;
    }
    return m_world;
}

// The inverse is not cached, so each inverseTransformPoint pays for a matrix inversion.
glm::mat4 GameObject::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 GameObject::position() const
{
    // The parent's full matrix is used, so scales above stretch the offset; this object's own
    // rotation and scale play no part.
    return m_parent ? m_parent->transformPoint(m_localPosition) : m_localPosition;
}

Quat GameObject::rotation() const
{
    if (!m_parent) return m_localRotation;
    if (m_worldRotationVersion != m_poseVersion) {
        // Built from quaternions alone, so scale does not enter into it.
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
        m_worldRotationVersion = m_poseVersion;
    }
    return m_worldRotation;
}

Vec3 GameObject::lossyScale() const
{
    // A per-axis product that ignores rotation, so it is only approximate for a turned child under
    // an uneven scale.
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

void GameObject::setPosition(Vec3 p)
{
    setLocalPosition(m_parent ? m_parent->inverseTransformPoint(p) : p);
}

void GameObject::setRotation(Quat q)
{
    setLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void GameObject::setPose(Vec3 p, Quat q)
{
    // Neither value reads this object's own pose, only the parent's, so writing both before the
    // one stamp and touch gives what the two setters give.
    m_localPosition = m_parent ? m_parent->inverseTransformPoint(p) : p;
    m_localRotation = glm::normalize(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
    stampLocal();
    touchPose();
}

Vec3 GameObject::eulerAngles() const { return quatToEuler(rotation()); }
void GameObject::setEulerAngles(Vec3 d) { setRotation(eulerToQuat(d)); }

Vec3 GameObject::transformPoint(Vec3 local) const { return Vec3(localToWorld() * glm::vec4(local, 1)); }
Vec3 GameObject::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * glm::vec4(world, 1)); }
Vec3 GameObject::transformDirection(Vec3 local) const { return rotation() * local; }

void GameObject::translate(Vec3 delta, bool selfSpace)
{
    setPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void GameObject::rotate(Vec3 eulerDegrees, bool selfSpace)
{
    const Quat r = eulerToQuat(eulerDegrees);
    // On the right, r turns about the object's own axes; on the left, about the world's.
    setRotation(selfSpace ? rotation() * r : r * rotation());
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp)
{
    // A target almost at the object's own position gives no direction, and the rotation stays as
    // it was.
    if (const std::optional<Quat> q = lookRotation(position(), target, worldUp)) setRotation(*q);
}

// --- components --------------------------------------------------------------------------

void GameObject::adoptComponent(std::unique_ptr<Component> c)
{
    // Set before registration and waking, so whatever those reach can already find the owner.
    c->m_object = this;
    // Fills in a missing type name from the registry; in a scene without an engine it stays empty.
    if (c->m_typeName.empty() && m_scene->engine()) c->m_typeName = m_scene->engine()->registry().nameOf(*c);
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    m_scene->registerComponent(raw);
    if (m_live) m_scene->wake(this);
}

Component* GameObject::addComponent(std::string_view typeName)
{
    if (!m_scene->engine()) return nullptr;
    auto c = m_scene->engine()->registry().create(typeName);
    if (!c) return nullptr;
    Component* raw = c.get();
    adoptComponent(std::move(c));
    return raw;
}

Component* GameObject::getComponent(std::string_view typeName) const
{
    for (auto& c : m_components)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

} // namespace engine
