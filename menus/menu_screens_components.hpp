#pragma once
// Registers the title bar, the currency bar, the store page, the options and the first-run
// tutorial for scene files.
namespace engine {
class ComponentRegistry;
}

void registerMenuScreenComponents(engine::ComponentRegistry& registry);
