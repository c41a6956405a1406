/*
 * Ties each vehicle component type to the text name that scene and prefab files use for it. Adding
 * a type hands back its field table, which the type's own static describe() then fills, so a
 * component's tunable values are listed beside its code and not here. Types without such values
 * are added by name alone.
 */
#include "vehicles/vehicle_components.hpp"

#include "platform/component_registry.hpp"
#include "vehicles/avoid_flip.hpp"
#include "vehicles/fx_laser.hpp"
#include "vehicles/fx_motion.hpp"
#include "vehicles/fx_paint.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/fx_tracer.hpp"
#include "vehicles/player_collider_friction.hpp"
#include "vehicles/player_hover_gun.hpp"
#include "vehicles/player_hover_movement.hpp"
#include "vehicles/player_spider_movement.hpp"
#include "vehicles/player_tank_movement.hpp"
#include "vehicles/player_tank_turret.hpp"
#include "vehicles/spider_leg_base.hpp"
#include "vehicles/spider_leg_knee.hpp"
#include "vehicles/spider_leg_light.hpp"
#include "vehicles/tank_turret_parts.hpp"
#include "vehicles/track_suspension.hpp"
#include "vehicles/vehicle_stats.hpp"

void registerVehicleComponents(engine::ComponentRegistry& registry)
{
    // The name is a plain string that the compiler does not check against the type: renaming a
    // class leaves the files working as long as the string stays, while changing the string cuts
    // off the files that use it. No vehicle has to exist for this, since describe() binds member
    // pointers and not values.
    vehicle_stats::describe(registry.add<vehicle_stats>("vehicle_stats"));
    registry.add<FX_shield>("FX_shield");
    FX_laser::describe(registry.add<FX_laser>("FX_laser"));
    FX_tracer::describe(registry.add<FX_tracer>("FX_tracer"));
    FX_tank_track::describe(registry.add<FX_tank_track>("FX_tank_track"));
    FX_shakeIt::describe(registry.add<FX_shakeIt>("FX_shakeIt"));
    localSpinner::describe(registry.add<localSpinner>("localSpinner"));
    FX_hover_engine::describe(registry.add<FX_hover_engine>("FX_hover_engine"));
    FX_engine_sound::describe(registry.add<FX_engine_sound>("FX_engine_sound"));
    FX_tankColor::describe(registry.add<FX_tankColor>("FX_tankColor"));
    FX_tankColor_AI::describe(registry.add<FX_tankColor_AI>("FX_tankColor_AI"));
    registry.add<Team_Indicator>("Team_Indicator");
    player_tank_movement::describe(registry.add<player_tank_movement>("player_tank_movement"));
    player_colliderFriction::describe(registry.add<player_colliderFriction>("player_colliderFriction"));
    avoid_flip::describe(registry.add<avoid_flip>("avoid_flip"));
    // This part and the mantlet have no fields of their own and work from the scene's rotations
    // alone, so there is nothing to describe.
    registry.add<player_tank_faketurret>("player_tank_faketurret");
    registry.add<player_mantlet>("player_mantlet");
    track_suspension::describe(registry.add<track_suspension>("track_suspension"));
    player_hover_movement::describe(registry.add<player_hover_movement>("player_hover_movement"));
    player_tank_turret::describe(registry.add<player_tank_turret>("player_tank_turret"));
    player_hover_gun::describe(registry.add<player_hover_gun>("player_hover_gun"));
    player_spider_movement::describe(registry.add<player_spider_movement>("player_spider_movement"));
    spider_leg_base::describe(registry.add<spider_leg_base>("spider_leg_base"));
    spider_leg_knee::describe(registry.add<spider_leg_knee>("spider_leg_knee"));
    registry.add<spider_leg_light>("spider_leg_light");
}
