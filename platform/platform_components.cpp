#include "platform/platform_components.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"

namespace engine {

void registerPlatformComponents(ComponentRegistry& r)
{
    AudioSource::describe(r.add<AudioSource>("AudioSource"));
}

} // namespace engine
