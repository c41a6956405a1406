#include "platform/component.hpp"

#include <cassert>

#include "platform/component_cast.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace engine {

Component::~Component()
{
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
    if (m_destroyed) return true;
    for (const Callable& c : m_methods)
        if (c.name == name) {
            const Method m = c.method; // the call may declare more methods
            (this->*m)();
            return true;
        }
    return false;
}

void CastMemo::add(const std::type_info* type, std::ptrdiff_t offset)
{
    if (2 * (m_used + 1) > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
        m_used = 0;
        for (const Slot& s : old)
            if (s.type) add(s.type, s.offset);
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = slotOf(type, mask);
    while (m_slots[i].type && m_slots[i].type != type) i = (i + 1) & mask;
    if (!m_slots[i].type) ++m_used;
    m_slots[i] = {type, offset};
}

} // namespace engine
