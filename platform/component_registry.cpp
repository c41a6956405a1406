/*
 * Looks up component types by name to build them and find their field setters, and finds the name
 * again from a live component's type.
 */
#include "platform/component_registry.hpp"

namespace engine {

const FieldTable::Setter* FieldTable::find(const std::string& name) const
{
    auto it = m_setters.find(name);
    return it == m_setters.end() ? nullptr : &it->second;
}

FieldTable& ComponentRegistry::addFactory(const std::string& name, Factory f)
{
    // Registering a name again replaces its factory but keeps the fields already filled in.
    auto& e = m_entries[name];
    e.make = std::move(f);
    return e.fields;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const
{
    auto it = m_entries.find(std::string(name));
    if (it == m_entries.end()) return nullptr;
    auto c = it->second.make();
    // Set only after the factory returns, so a constructor still sees an empty type name.
    c->m_typeName = it->first;
    return c;
}

const FieldTable* ComponentRegistry::fields(std::string_view name) const
{
    auto it = m_entries.find(std::string(name));
    return it == m_entries.end() ? nullptr : &it->second.fields;
}

bool ComponentRegistry::has(std::string_view name) const { return m_entries.count(std::string(name)) > 0; }

std::string ComponentRegistry::nameOf(const Component& c) const
{
    // Matches the exact dynamic type: an unregistered subclass of a registered type gives "".
    auto it = m_names.find(std::type_index(typeid(c)));
    return it == m_names.end() ? std::string() : it->second;
}

} // namespace engine
