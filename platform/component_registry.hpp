#pragma once
// Maps component type names to factories and field tables, so scene and prefab files
// can name components and set their fields.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.hpp"
#include "platform/types.hpp"

namespace engine {

class GameObject;
class ObjectHandle;
class FieldSource;
struct AudioClip;
class Font;
class Texture;
struct Material;

// Field readers for every type a scene file may set. Each reports a bad value
// through the source, which knows the file and the place.
void readField(const FieldSource&, bool&);
void readField(const FieldSource&, int&);
void readField(const FieldSource&, float&);
void readField(const FieldSource&, std::string&);
void readField(const FieldSource&, Vec2&);
void readField(const FieldSource&, Vec3&);
void readField(const FieldSource&, Color&);
void readField(const FieldSource&, std::vector<int>&);
void readField(const FieldSource&, std::vector<float>&);
void readField(const FieldSource&, std::vector<std::string>&);
void readField(const FieldSource&, std::vector<Vec3>&);
void readField(const FieldSource&, GameObject*&);              // resolved after every object exists
void readField(const FieldSource&, std::vector<GameObject*>&);
void readField(const FieldSource&, ObjectHandle&);             // a reference kept across frames
void readField(const FieldSource&, std::vector<ObjectHandle>&);
void readField(const FieldSource&, std::shared_ptr<AudioClip>&);
void readField(const FieldSource&, std::vector<std::shared_ptr<AudioClip>>&);
void readField(const FieldSource&, std::shared_ptr<Font>&);
void readField(const FieldSource&, std::shared_ptr<Texture>&);
void readField(const FieldSource&, std::shared_ptr<Material>&);

class FieldTable {
public:
    using Setter = std::function<void(Component&, const FieldSource&)>;
    template <class C, class T> FieldTable& field(std::string name, T C::*member)
    {
        m_setters[std::move(name)] = [member](Component& c, const FieldSource& s) {
            readField(s, static_cast<C&>(c).*member);
        };
        return *this;
    }
    // A field whose value goes through the component's own setter (when setting it has effects).
    template <class C, class T> FieldTable& setter(std::string name, void (C::*set)(T))
    {
        m_setters[std::move(name)] = [set](Component& c, const FieldSource& s) {
            std::decay_t<T> value{};
            readField(s, value);
            (static_cast<C&>(c).*set)(std::move(value));
        };
        return *this;
    }
    const Setter* find(const std::string& name) const;

private:
    std::unordered_map<std::string, Setter> m_setters;
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers a type under its scene-file name; returns its field table to fill.
    template <class T> FieldTable& add(const std::string& name)
    {
        m_names[std::type_index(typeid(T))] = name;
        return addFactory(name, [] {
            auto c = std::make_unique<T>();
            c->m_hooks = hooksOf<T>();
            return c;
        });
    }
    // The registered name of a component's type ("" when it was never registered).
    std::string nameOf(const Component& c) const;
    FieldTable& addFactory(const std::string& name, Factory f);

    // A new component of the named type with its type name set; nullptr when unknown.
    std::unique_ptr<Component> create(std::string_view name) const;
    const FieldTable* fields(std::string_view name) const;
    bool has(std::string_view name) const;

private:
    struct Entry {
        Factory make;
        FieldTable fields;
    };
    std::unordered_map<std::string, Entry> m_entries;
    std::unordered_map<std::type_index, std::string> m_names;
};

} // namespace engine
