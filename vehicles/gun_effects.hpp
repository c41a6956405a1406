#pragma once
// The look of a shot, shared by every gun: the tracer line from the muzzle, the muzzle flash and
// the explosion where the shot lands. The effects are resources by path; one that is missing is
// reported once by the resources and the shot goes on without it.
#include "platform/types.hpp"

namespace engine {
class GameObject;
class Resources;
} // namespace engine

namespace gun {

// A new tracer of this width whose line starts at the muzzle; nullptr when the resource is missing.
engine::GameObject* makeTracer(engine::Resources& resources, float width, engine::Vec3 from);
// Where the tracer's line ends (the target, the point hit, or the end of the shot's reach).
void endTracer(engine::GameObject* tracer, engine::Vec3 to);
// The flash at the muzzle, turned as the muzzle is.
void muzzleFlash(engine::Resources& resources, const engine::GameObject& muzzle);
// The blast where a shot lands.
void explosion(engine::Resources& resources, engine::Vec3 at);

} // namespace gun
