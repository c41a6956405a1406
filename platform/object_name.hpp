#pragma once
// The name of a scene object, for read-outs that must not depend on the object's full type.
#include <string>

namespace engine {
class GameObject;

// The object's name as the scene gives it; lets the state read-out name objects by text.
const std::string& objectName(const GameObject* object);

// True while the object exists; a reference kept from an earlier scene reads false.
bool isAlive(const GameObject* object);

} // namespace engine
