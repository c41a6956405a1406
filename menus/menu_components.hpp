#pragma once
// The menu components that scene files may name (the garage, the showroom, the team colours).
namespace engine {
class ComponentRegistry;
}

// Registers them with their scene fields; the game's set-up calls it once per engine.
void registerMenuComponents(engine::ComponentRegistry& registry);
