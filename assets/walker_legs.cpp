#include "assets/walker_legs.hpp"

#include "assets/vehicle_models.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "vehicles/avoid_flip.hpp"
#include "vehicles/player_collider_friction.hpp"
#include "vehicles/player_spider_movement.hpp"
#include "vehicles/spider_leg_base.hpp"
#include "vehicles/spider_leg_knee.hpp"
#include "vehicles/spider_leg_light.hpp"

void addWalkerLegs(engine::GameObject& root, const VehicleModelInfo& info, bool playable)
{
    // Legs take short strides: the walker meets more air than a tank, and so walks slower on the
    // same push.
    if (auto* body = root.getComponent<engine::Rigidbody>()) body->drag = 3.5f;
    player_spider_movement* walker = playable ? root.addComponent<player_spider_movement>() : nullptr;
    // Like a tank it never leans past 45 degrees (after its upright reset has looked at the tilt).
    root.addComponent<avoid_flip>();
    // The feet slide while the walker is driven and grip half a second after the pad is let go,
    // as a tank's tracks do: a foot that grips while it is pushed would trip the walker over it.
    // They start sliding, as the switch's memory says, so a pad held from the start walks too.
    if (walker)
        if (const VehiclePartInfo* chassis = info.first(VehiclePartRole::Chassis))
            if (engine::GameObject* body = root.find(chassis->path)) body->addComponent<player_colliderFriction>()->minFriction();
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
