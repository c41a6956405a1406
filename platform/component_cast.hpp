#pragma once
// dynamic_cast<T*> on a component, remembered per dynamic type. Finding a component by type runs
// hundreds of thousands of times a battle (the bots look each other up every frame), and the C++
// library answers each miss by walking the class tree and comparing type names as strings. The
// answer only depends on the object's dynamic type, so it is worked out once per type and then
// read from a table indexed by the type's number, which each component keeps on itself.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/component.hpp"

namespace engine {

// The number of a component's dynamic type, from 1, the same for every component of that type; it
// is worked out on the component's first cast and kept on it, so later casts read it at once.
uint32_t castTypeNumber(const Component& c);

// What the cast answers for each dynamic type met so far, by the type's number: the byte offset
// from the component to its T, kNotA, or kUnknown for a type not met yet.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;

    // The offset remembered for a type number, or nullptr when that type was never met.
    const std::ptrdiff_t* find(uint32_t type) const
    {
        return type < m_offsets.size() && m_offsets[type] != kUnknown ? &m_offsets[type] : nullptr;
    }
    // Remembers the answer for a type not met before.
    void add(uint32_t type, std::ptrdiff_t offset);

private:
    std::vector<std::ptrdiff_t> m_offsets;
};

// The component as a T (a derived component, or an interface it also implements), or nullptr.
template <class T> T* componentCast(Component* c)
{
    if (!c) return nullptr;
    static thread_local CastMemo memo;
    const uint32_t type = c->m_castType ? c->m_castType : castTypeNumber(*c);
    if (const std::ptrdiff_t* offset = memo.find(type))
        return *offset == CastMemo::kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + *offset);
    T* t = dynamic_cast<T*>(c);
    memo.add(type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : CastMemo::kNotA);
    return t;
}

} // namespace engine
