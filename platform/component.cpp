/*
 * Implements what components share: switching on and off, delayed calls by name, and the numbering
 * behind componentCast. Delayed calls are checked against the declared methods and handed to the
 * engine's scheduler with the component as their owner; callByName later turns a name back into a
 * member call. Most of this reaches the engine through the owning object and its scene, so the
 * component must be attached first.
 */
#include "platform/component.hpp"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/component_cast.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace engine {

Component::~Component()
{
    // Pending calls are dropped so the scheduler keeps none for a dead component. The object and
    // its scene must still exist at this point.
    if (m_object && m_object->scene().engine()) m_object->scene().engine()->scheduler().cancelAll(this);
}

Scene& Component::scene() const { return m_object->scene(); }

Engine& Component::engine() const
{
    Engine* e = m_object->scene().engine();
    assert(e && "the component's scene belongs to no engine");
    return *e;
}

void Component::setEnabled(bool on)
{
    if (m_enabled == on) return;
    m_enabled = on;
    if (on && m_object) m_object->scene().noteStartsDue();
    if (!m_awoken || m_destroyed) return;
    if (on && !m_enabledCalled && m_object->activeInHierarchy()) {
        // The flag changes before the hook runs, so a hook may switch the component again: if
        // onEnable calls setEnabled(false), the nested call sees the flag and runs onDisable,
        // keeping the two paired.
        m_enabledCalled = true;
        onEnable();
    } else if (!on && m_enabledCalled) {
        m_enabledCalled = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const
{
    return m_enabled && !m_destroyed && m_object->activeInHierarchy();
}

// Compares member pointers in order of declaration, so a method declared under two names is found
// under the first.
const std::string& Component::nameOfMethod(Method m) const
{
    for (const Callable& c : m_methods)
        if (c.method == m) return c.name;
    throw UnknownMethod((m_typeName.empty() ? std::string("a component") : m_typeName) +
                        " schedules a member it never declared callable");
}

void Component::requireMethod(std::string_view name) const
{
    if (!hasMethod(name))
        throw UnknownMethod((m_typeName.empty() ? std::string("a component") : m_typeName) + " has no method \"" +
                            std::string(name) + "\" to call by name");
}

void Component::invoke(std::string_view name, float delay)
{
    requireMethod(name);
    auto& e = engine();
    // The due time is absolute: at time 10 a delay of 0.5 falls due at 10.5. The interval 0 marks
    // a single call, which is why invokeRepeating passes -1 when it has no interval.
    e.scheduler().add(this, std::string(name), e.time().time + delay, 0.f);
}

void Component::invokeRepeating(std::string_view name, float firstDelay, float every)
{
    requireMethod(name);
    auto& e = engine();
    // A repeat with no interval runs once a frame rather than spinning within one.
    e.scheduler().add(this, std::string(name), e.time().time + firstDelay, every > 0 ? every : -1.f);
}

void Component::cancelInvoke(std::string_view name)
{
    requireMethod(name);
    engine().scheduler().cancel(this, name);
}

void Component::cancelInvoke() { engine().scheduler().cancelAll(this); }

bool Component::isInvoking(std::string_view name) const
{
    requireMethod(name);
    return engine().scheduler().has(this, name);
}
bool Component::isInvoking() const { return engine().scheduler().hasAny(this); }

bool Component::hasMethod(std::string_view name) const
{
    for (const Callable& c : m_methods)
        if (c.name == name) return true;
    return false;
}

bool Component::callByName(std::string_view name)
{
    // A destroyed component runs nothing yet answers true, so false keeps the one meaning that the
    // name was not declared.
    if (m_destroyed) return true;
    for (const Callable& c : m_methods)
        if (c.name == name) {
            const Method m = c.method; // the call may declare more methods
            (this->*m)();
            return true;
        }
    return false;
}

uint32_t castTypeNumber(const Component& c)
{
    // Components are made and cast on the game's thread, but tests and tools may run engines on
    // others: the numbering is shared, so it is guarded.
    static std::mutex guard;
    static std::unordered_map<std::type_index, uint32_t> numbers;
    const std::lock_guard<std::mutex> lock(guard);
    // Numbers start at 1 because 0 in m_castType means not cast yet. The typeid must be the final
    // one, so no cast may come before construction ends: the number is kept for good.
    const auto it = numbers.try_emplace(std::type_index(typeid(c)), uint32_t(numbers.size() + 1)).first;
    c.m_castType = it->second;
    return it->second;
}

void CastMemo::add(uint32_t type, std::ptrdiff_t offset)
{
    // Grows to at least double, with new slots unknown: type 5 on an empty table makes 6 slots,
    // then type 6 makes 12.
    if (type >= m_offsets.size()) m_offsets.resize(std::max<size_t>(2 * m_offsets.size(), type + 1), kUnknown);
    m_offsets[type] = offset;
}

} // namespace engine
