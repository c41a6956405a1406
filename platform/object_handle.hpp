#pragma once
// A reference to a scene object that may outlive it. Each object takes a slot in one table
// for its lifetime; destroying it bumps the slot's generation, so a handle kept by a bot,
// a gun or the game state reads as none from then on, even when a new object is built in
// the same slot or at the same address.
#include <cstdint>
#include <string>

namespace engine {

class GameObject;

class ObjectHandle {
public:
    ObjectHandle() = default;
    // The handle of a live object; a null object gives the none handle.
    ObjectHandle(const GameObject* object); // NOLINT: converts as a pointer would

    // The object while it exists, else nullptr.
    GameObject* get() const;
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    GameObject* operator->() const { return get(); }
    void reset() { *this = ObjectHandle(); }

    // Two handles are equal when they name the same object life (or are both none by birth).
    bool operator==(const ObjectHandle&) const = default;

private:
    friend class GameObject;
    ObjectHandle(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}
    uint32_t m_index = 0;
    uint32_t m_generation = 0; // 0 is never a live generation: the none handle
};

// The object's name, or "" once it is gone; for read-outs of kept references.
std::string objectName(ObjectHandle handle);

} // namespace engine
