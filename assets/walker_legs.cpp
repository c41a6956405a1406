#include "assets/walker_legs.hpp"

#include "assets/vehicle_models.hpp"
#include "platform/game_object.hpp"
#include "vehicles/player_spider_movement.hpp"
#include "vehicles/spider_leg_base.hpp"
#include "vehicles/spider_leg_knee.hpp"
#include "vehicles/spider_leg_light.hpp"

void addWalkerLegs(engine::GameObject& root, const VehicleModelInfo& info, bool playable)
{
    player_spider_movement* walker = playable ? root.addComponent<player_spider_movement>() : nullptr;
    for (const VehiclePartInfo* part : info.all(VehiclePartRole::Hip)) {
        engine::GameObject* hip = root.find(part->path);
        if (!hip) continue;
        hip->addComponent<spider_leg_base>()->stepIni = part->phase;
        if (walker) (part->side < 0 ? walker->leftLegs : walker->rightLegs).push_back(hip);
    }
    for (const VehiclePartInfo* part : info.all(VehiclePartRole::Knee))
        if (engine::GameObject* knee = root.find(part->path)) knee->addComponent<spider_leg_knee>()->stepIni = part->phase;
    for (const VehiclePartInfo* part : info.all(VehiclePartRole::LegLight))
        if (engine::GameObject* light = root.find(part->path)) light->addComponent<spider_leg_light>();
}
