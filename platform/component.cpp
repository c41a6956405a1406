#include "platform/component.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace engine {

Component::~Component()
{
    if (Engine::exists()) Engine::current().scheduler().cancelAll(this);
}

void Component::setEnabled(bool on)
{
    if (m_enabled == on) return;
    m_enabled = on;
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

void Component::invoke(std::string_view name, float delay)
{
    auto& e = Engine::current();
    e.scheduler().add(this, std::string(name), e.time().time + delay, 0.f);
}

void Component::invokeRepeating(std::string_view name, float firstDelay, float every)
{
    auto& e = Engine::current();
    // A repeat with no interval runs once a frame rather than spinning within one.
    e.scheduler().add(this, std::string(name), e.time().time + firstDelay, every > 0 ? every : -1.f);
}

void Component::cancelInvoke(std::string_view name) { Engine::current().scheduler().cancel(this, name); }
void Component::cancelInvoke() { Engine::current().scheduler().cancelAll(this); }
bool Component::isInvoking(std::string_view name) const { return Engine::current().scheduler().has(this, name); }
bool Component::isInvoking() const { return Engine::current().scheduler().hasAny(this); }

void Component::method(std::string name, std::function<void()> fn) { m_methods[std::move(name)] = std::move(fn); }

bool Component::hasMethod(std::string_view name) const { return m_methods.count(std::string(name)) > 0; }

bool Component::callByName(std::string_view name)
{
    if (m_destroyed) return true;
    auto it = m_methods.find(std::string(name));
    if (it == m_methods.end()) return false;
    auto fn = it->second; // the call may register or replace methods
    fn();
    return true;
}

} // namespace engine
