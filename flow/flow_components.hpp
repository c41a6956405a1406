#pragma once
namespace engine {
class ComponentRegistry;
}
// Makes the start-up, loader, music and utility components known to scene files.
void registerFlowComponents(engine::ComponentRegistry& registry);
