#pragma once
// Registers the reward screen after a battle and the random reward box for scene files.
namespace engine {
class ComponentRegistry;
}

void registerRewardComponents(engine::ComponentRegistry& registry);
