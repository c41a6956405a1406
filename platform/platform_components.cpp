#include "platform/platform_components.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/render_components.hpp"

namespace engine {

void registerPlatformComponents(ComponentRegistry& r)
{
    AudioSource::describe(r.add<AudioSource>("AudioSource"));
    MeshRenderer::describe(r.add<MeshRenderer>("MeshRenderer"));
    Camera::describe(r.add<Camera>("Camera"));
    LineRenderer::describe(r.add<LineRenderer>("LineRenderer"));
    ParticleSystem::describe(r.add<ParticleSystem>("ParticleSystem"));
}

} // namespace engine
