#pragma once
// dynamic_cast<T*> on a component, remembered per dynamic type. Finding a component by type runs
// hundreds of thousands of times a battle (the bots look each other up every frame), and the C++
// library answers each miss by walking the class tree and comparing type names as strings. The
// answer only depends on the object's dynamic type, so it is worked out once per type and then
// read from a small table keyed by the type's address.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/component.hpp"

namespace engine {

// What the cast answers for each dynamic type met so far: the byte offset from the component to
// its T, or kNotA.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

    // The offset remembered for type, or nullptr when the type was never met.
    const std::ptrdiff_t* find(const std::type_info* type) const
    {
        if (m_slots.empty()) return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = slotOf(type, mask);; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.type == type) return &s.offset;
            if (!s.type) return nullptr;
        }
    }
    // Remembers the answer for a type not met before.
    void add(const std::type_info* type, std::ptrdiff_t offset);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static size_t slotOf(const std::type_info* type, size_t mask)
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(type)) * 0x9e3779b97f4a7c15ull) >> 40) & mask;
    }
    std::vector<Slot> m_slots; // open addressing, at most half full
    size_t m_used = 0;
};

// The component as a T (a derived component, or an interface it also implements), or nullptr.
template <class T> T* componentCast(Component* c)
{
    if (!c) return nullptr;
    static thread_local CastMemo memo;
    const std::type_info* type = &typeid(*c);
    if (const std::ptrdiff_t* offset = memo.find(type))
        return *offset == CastMemo::kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + *offset);
    T* t = dynamic_cast<T*>(c);
    memo.add(type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : CastMemo::kNotA);
    return t;
}

} // namespace engine
