/*
 * Registers the battle components by the names scene files use for them. Where a class has a
 * describe function, the entry that add returns goes straight into it, so that the class binds its
 * own scene fields. The remaining classes are registered by name alone.
 */
#include "battle/battle_components.hpp"

#include "ai/ai_node_collector.hpp"
#include "battle/deathtrigger.hpp"
#include "battle/game_mode_manager.hpp"
#include "battle/objective_capturable.hpp"
#include "battle/objective_payload.hpp"
#include "battle/pause_game.hpp"
#include "battle/payload_rise.hpp"
#include "battle/spawn_manager.hpp"
#include "battle/spawn_disabler1.hpp"
#include "battle/spawner.hpp"
#include "platform/component_registry.hpp"

void registerBattleComponents(engine::ComponentRegistry& r)
{
    spawner::describe(r.add<spawner>("spawner"));
    spawn_disabler1::describe(r.add<spawn_disabler1>("spawn_disabler1"));
    // This class has no scene fields to bind, so its name is enough.
    r.add<Objective_capturable>("Objective_capturable");
    Objective_payload::describe(r.add<Objective_payload>("Objective_payload"));
    payload_rise::describe(r.add<payload_rise>("payload_rise"));
    r.add<deathtrigger>("deathtrigger");
    game_mode_manager::describe(r.add<game_mode_manager>("game_mode_manager"));
    spawn_manager::describe(r.add<spawn_manager>("spawn_manager"));
    r.add<PauseGame>("PauseGame");
    // The bots' collector lives with the AI code; the battle rig needs it in every battle scene.
    r.add<AI_nodeCollector>("AI_nodeCollector");
}
