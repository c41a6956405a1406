/*
 * Makes the AI components known to the registry under their class names and fits a bot's model by
 * its kind. A tank or hover gets a driver on the root and a gun on one of its parts; other kinds
 * stay as they are.
 */
#include "ai/ai_components.hpp"

#include "ai/ai_autopilot.hpp"
#include "ai/ai_hover_gun.hpp"
#include "ai/ai_hover_movement.hpp"
#include "ai/ai_tank_movement.hpp"
#include "ai/ai_tank_turret.hpp"
#include "assets/vehicle_models.hpp"
#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"

void registerAiComponents(engine::ComponentRegistry& r)
{
    AI_tank_movement::describe(r.add<AI_tank_movement>("AI_tank_movement"));
    AI_hover_movement::describe(r.add<AI_hover_movement>("AI_hover_movement"));
    AI_tank_turret::describe(r.add<AI_tank_turret>("AI_tank_turret"));
    AI_hover_gun::describe(r.add<AI_hover_gun>("AI_hover_gun"));
    r.add<AI_autopilot>("AI_autopilot");
}

void equipBot(engine::GameObject& root, const VehicleModelInfo& model)
{
    // Null when the model lists no such part or the object tree lacks its path, so a tank without
    // a turret still drives but carries no gun.
    const auto at = [&](VehiclePartRole role) -> engine::GameObject* {
        const VehiclePartInfo* p = model.first(role);
        return p ? root.find(p->path) : nullptr;
    };
    if (model.kind == VehicleKind::Tank) {
        root.addComponent<AI_tank_movement>();
        if (engine::GameObject* turret = at(VehiclePartRole::Turret))
            turret->addComponent<AI_tank_turret>()->barrelPos = at(VehiclePartRole::BarrelPos);
    } else if (model.kind == VehicleKind::Hover) {
        root.addComponent<AI_hover_movement>();
        if (engine::GameObject* gun = at(VehiclePartRole::MainGun)) gun->addComponent<AI_hover_gun>();
    }
}
