/*
 * Enters the engine's built-in component types in a registry, each under a text name: add makes
 * the entry for the type, and its result goes straight to that type's static describe, which needs
 * no component object.
 */
#include "platform/platform_components.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/enclosure.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"

namespace engine {

void registerPlatformComponents(ComponentRegistry& r)
{
    // Type, text name and describing class must agree on a line; a mistyped name still compiles.
    AudioSource::describe(r.add<AudioSource>("AudioSource"));
    Rigidbody::describe(r.add<Rigidbody>("Rigidbody"));
    BoxCollider::describe(r.add<BoxCollider>("BoxCollider"));
    SphereCollider::describe(r.add<SphereCollider>("SphereCollider"));
    CapsuleCollider::describe(r.add<CapsuleCollider>("CapsuleCollider"));
    MeshCollider::describe(r.add<MeshCollider>("MeshCollider"));
    MeshRenderer::describe(r.add<MeshRenderer>("MeshRenderer"));
    Camera::describe(r.add<Camera>("Camera"));
    EnclosureWalls::describe(r.add<EnclosureWalls>("EnclosureWalls"));
    LineRenderer::describe(r.add<LineRenderer>("LineRenderer"));
    ParticleSystem::describe(r.add<ParticleSystem>("ParticleSystem"));
}

} // namespace engine
