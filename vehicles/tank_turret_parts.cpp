/*
 * Each frame both parts take their rotation in two steps: first in the world, then cut down to one
 * local axis.
 */
#include "vehicles/tank_turret_parts.hpp"

#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "vehicles/vehicle_drive.hpp"

void player_tank_faketurret::update()
{
    const engine::GameObject* rig = cameraRig(*this);
    if (!rig) return;
    gameObject().setRotation(rig->rotation());
    // Dropping local pitch and roll keeps it flat on the hull.
    gameObject().setLocalEulerAngles({0, engine::quatToYaw(gameObject().localRotation()), 0});
}

void player_mantlet::update()
{
    const engine::Vec3 world = gameObject().eulerAngles();
    gameObject().setEulerAngles({0, world.y, world.z});
    gameObject().setLocalEulerAngles({gameObject().localEulerAngles().x, 0, 0});
}
