#pragma once
namespace engine {
class ComponentRegistry;
// Makes the engine's own components (sound sources, renderers, bodies, cameras) known to scene files.
void registerPlatformComponents(ComponentRegistry& registry);
} // namespace engine
