// Picking a scene object under a point of the screen, for the garage's taps on vehicles.

#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "state/zolt.hpp"

engine::GameObject* Zolt::PickObject(float x, float y)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const engine::Ray ray = camera->screenPointToRay({x, y});
    auto hit = engine::raycast(ray.origin, ray.direction, 1e6f);
    // The object of the collider itself: the garage's platforms are static pieces with their own names.
    return hit ? &hit->collider->gameObject() : nullptr;
}
