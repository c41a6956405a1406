#include "platform/scene.hpp"

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/component.hpp"
#include "platform/engine.hpp"

namespace engine {

Scene::~Scene() { clearAll(); }

size_t Scene::nextTypeNumber()
{
    static std::atomic<size_t> next{0};
    return next++;
}

GameObject* Scene::createObject(std::string name, GameObject* parent)
{
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    ++m_objectsVersion;
    GameObject* o = m_objects.back().get();
    if (parent) o->setParent(parent, false);
    return o;
}

void Scene::registerComponent(Component* c)
{
    c->m_order = m_nextOrder++;
    m_components.push_back(c);
    m_unstarted.push_back(c);
    m_startsDue = true;
    ++m_componentsVersion;
}

void Scene::dropErased()
{
    // Called right after destroyed components left m_components, while they still exist.
    std::erase_if(m_unstarted, [](Component* c) { return c->m_destroyed; });
    ++m_erasures;
    ++m_componentsVersion;
}

void Scene::collectSubtree(GameObject* obj, std::vector<GameObject*>& out)
{
    out.push_back(obj);
    for (auto* ch : obj->m_children) collectSubtree(ch, out);
}

void Scene::wake(GameObject* root)
{
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (auto* o : subtree) o->m_live = true;
    m_startsDue = true;
    // Awake everything first, so every awake sees its neighbours created; then onEnable.
    // An object switched on again gives onEnable to the components that woke long ago, too.
    std::vector<Component*> woken;
    for (auto* o : subtree) {
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_destroyed) continue;
            if (!c->m_awoken) {
                c->m_awoken = true;
                c->awake();
            }
            woken.push_back(c);
        }
    }
    for (auto* c : woken)
        if (c->m_enabled && !c->m_enabledCalled && !c->m_destroyed && c->m_object->activeInHierarchy()) {
            c->m_enabledCalled = true;
            c->onEnable();
        }
}

void Scene::destroy(GameObject* obj, float delay)
{
    if (!obj || obj->m_destroyRequested) return;
    if (delay > 0) {
        const double now = m_engine ? m_engine->time().time : 0.0;
        m_pendingObjectDestroys.emplace_back(obj, float(now) + delay);
        return;
    }
    obj->m_destroyRequested = true;
    m_pendingObjectDestroys.emplace_back(obj, -1.f);
}

void Scene::destroy(Component* c)
{
    if (c && !c->m_destroyed) m_pendingComponentDestroys.push_back(c);
}

void Scene::keepOnLoad(GameObject* obj)
{
    GameObject* r = obj->root();
    if (!keptOnLoad(r)) m_kept.push_back(r);
}

bool Scene::keptOnLoad(const GameObject* obj) const
{
    return std::find(m_kept.begin(), m_kept.end(), obj) != m_kept.end();
}

namespace {

// The first object of a list that is live and active, or nullptr.
GameObject* firstLive(const std::vector<GameObject*>& list)
{
    for (GameObject* o : list)
        if (!o->destroyRequested() && o->activeInHierarchy()) return o;
    return nullptr;
}

} // namespace

GameObject* Scene::find(std::string_view name) const { return firstLive(named(name)); }

const std::vector<GameObject*>& Scene::listed(TagLists& lists, std::string_view key, std::string GameObject::*field) const
{
    auto it = lists.find(key);
    if (it == lists.end()) it = lists.emplace(std::string(key), TagList{}).first;
    TagList& t = it->second;
    if (t.version != m_objectsVersion) {
        t.list.clear();
        for (auto& o : m_objects)
            if ((*o).*field == key) t.list.push_back(o.get());
        t.version = m_objectsVersion;
    }
    return t.list;
}

const std::vector<GameObject*>& Scene::named(std::string_view name) const
{
    return listed(m_byName, name, &GameObject::m_name);
}

const std::vector<GameObject*>& Scene::tagged(std::string_view tag) const
{
    return listed(m_byTag, tag, &GameObject::m_tag);
}

GameObject* Scene::findWithTag(std::string_view tag) const { return firstLive(tagged(tag)); }

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const
{
    // The bots ask for each other many times a frame: one allocation, not one per doubling.
    const std::vector<GameObject*>& list = tagged(tag);
    std::vector<GameObject*> out;
    out.reserve(list.size());
    for (GameObject* o : list)
        if (!o->m_destroyRequested && o->activeInHierarchy()) out.push_back(o);
    return out;
}

std::vector<GameObject*> Scene::roots() const
{
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (!o->m_parent) out.push_back(o.get());
    return out;
}

size_t Scene::after(const std::vector<Component*>& list, uint64_t order)
{
    return size_t(std::upper_bound(list.begin(), list.end(), order,
                                   [](uint64_t o, const Component* c) { return o < c->m_order; }) -
                  list.begin());
}

namespace {
// Each hook is one bit, so its list is the bit's place.
int hookIndex(HookBits hook) { return std::countr_zero(unsigned(hook)); }
} // namespace

void Scene::runStarts()
{
    // Components created by a start wait for the next round, as those of any other pass do.
    // Those still waiting on a switched-off object or a switched-off self are looked at again
    // only after something may have changed that (several thousand on a map, three times a frame).
    if (!m_startsDue) return;
    m_startsDue = false;
    const uint64_t limit = m_nextOrder;
    uint64_t erasures = m_erasures;
    bool started = false;
    for (size_t i = 0; i < m_unstarted.size();) {
        Component* c = m_unstarted[i];
        const uint64_t order = c->m_order;
        if (order >= limit) break;
        if (!c->m_started && c->m_awoken && c->isActiveAndEnabled()) {
            c->m_started = true;
            started = true;
            c->start();
        }
        if (m_erasures != erasures) { // a failed build took components out meanwhile
            erasures = m_erasures;
            i = after(m_unstarted, order);
        } else {
            ++i;
        }
    }
    if (started) std::erase_if(m_unstarted, [](Component* c) { return c->m_started; });
}

void Scene::refreshHookLists()
{
    if (m_hookListsVersion == m_componentsVersion) return;
    for (auto& list : m_hookLists) list.clear();
    for (Component* c : m_components)
        for (int k = 0; k < 4; ++k)
            if (c->m_hooks & (1u << k)) m_hookLists[k].push_back(c);
    m_hookListsVersion = m_componentsVersion;
}

void Scene::runPass(HookBits hook)
{
    static_assert(kHookUpdate == 1 && kHookFixedUpdate == 2 && kHookLateUpdate == 4 && kHookOnGUI == 8);
    refreshHookLists();
    const std::vector<Component*>& list = m_hookLists[hookIndex(hook)];
    // Components created during the pass wait for the next one (a failed prefab build may also
    // drop its own never-woken components from the lists meanwhile).
    const uint64_t limit = m_nextOrder;
    uint64_t erasures = m_erasures;
    for (size_t i = 0; i < list.size();) {
        Component* c = list[i];
        const uint64_t order = c->m_order;
        if (order >= limit) break;
        if (c->m_started && c->m_enabled && !c->m_destroyed && c->m_object->activeInHierarchy()) {
            switch (hook) {
            case kHookUpdate: c->update(); break;
            case kHookFixedUpdate: c->fixedUpdate(); break;
            case kHookLateUpdate: c->lateUpdate(); break;
            default: c->onGUI(); break;
            }
        }
        if (m_erasures != erasures) {
            erasures = m_erasures;
            refreshHookLists();
            i = after(list, order);
        } else {
            ++i;
        }
    }
}

void Scene::destroyComponentNow(Component* c)
{
    if (c->m_destroyed) return;
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        c->onDisable();
    }
    if (c->m_awoken) c->onDestroy();
    c->m_destroyed = true;
    if (m_engine) m_engine->scheduler().cancelAll(c);
}

void Scene::destroyNow(GameObject* obj)
{
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (auto* o : subtree) {
        o->m_destroyRequested = true;
        for (auto& c : o->m_components) destroyComponentNow(c.get());
    }
    if (obj->m_parent) std::erase(obj->m_parent->m_children, obj);
    obj->m_parent = nullptr;
    std::erase_if(m_kept, [&](GameObject* k) { return k == obj; });
    // Drop the components from the pass lists, then the objects themselves.
    std::erase_if(m_components, [](Component* c) { return c->m_destroyed; });
    dropErased();
    std::erase_if(m_objects, [&](const std::unique_ptr<GameObject>& o) {
        return std::find(subtree.begin(), subtree.end(), o.get()) != subtree.end();
    });
    ++m_objectsVersion;
}

void Scene::flushDestroys(float now)
{
    // Destroys requested by onDestroy hooks run in the same flush.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        auto comps = std::move(m_pendingComponentDestroys);
        m_pendingComponentDestroys.clear();
        for (auto* c : comps) {
            destroyComponentNow(c);
            auto& list = c->m_object->m_components;
            Component* raw = c;
            std::erase_if(m_components, [&](Component* x) { return x == raw; });
            dropErased();
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == raw; });
            any = true;
        }
        std::vector<GameObject*> due;
        std::vector<std::pair<GameObject*, float>> later;
        for (auto& [o, t] : m_pendingObjectDestroys) {
            if (t < 0 || t <= now) due.push_back(o);
            else later.emplace_back(o, t);
        }
        m_pendingObjectDestroys = std::move(later);
        for (auto* o : due) {
            // A parent destroyed earlier in this loop took its children with it.
            const bool alive = std::any_of(m_objects.begin(), m_objects.end(),
                                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
            if (alive) destroyNow(o);
            any = true;
        }
        if (!any) break;
    }
}

void Scene::clearForLoad()
{
    std::vector<GameObject*> doomed;
    for (auto& o : m_objects)
        if (!o->m_parent && !keptOnLoad(o.get())) doomed.push_back(o.get());
    for (auto* o : doomed) destroyNow(o);
    m_pendingObjectDestroys.clear();
    m_pendingComponentDestroys.clear();
}

void Scene::clearAll()
{
    m_kept.clear();
    std::vector<GameObject*> doomed = roots();
    for (auto* o : doomed) destroyNow(o);
    m_pendingObjectDestroys.clear();
    m_pendingComponentDestroys.clear();
}

} // namespace engine
