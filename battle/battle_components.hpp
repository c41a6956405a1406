#pragma once
// The battle components that scene files may name (spawn points, removers, objectives, kill volumes).
namespace engine {
class ComponentRegistry;
}

// Registers them with their scene fields; the game's set-up calls it once per engine.
void registerBattleComponents(engine::ComponentRegistry& registry);
