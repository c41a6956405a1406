#pragma once
// The gun of the player's tank, on the turret (a direct child of the vehicle's root). The turret
// points where the camera rig looks until an enemy is locked; then it follows that enemy. It only
// ever turns about the hull's vertical axis.
#include "platform/object_handle.hpp"
#include "vehicles/player_gun.hpp"

namespace engine {
class FieldTable;
}

class player_tank_turret : public PlayerGun {
public:
    player_tank_turret();

    engine::ObjectHandle barrelPos;       // the aiming point: lock-on tests and shots without a target
    engine::ObjectHandle visualBarrelPos; // the muzzle: tracers, the flash and the laser start here

    // Points the turret where the camera rig looks.
    void lookatcamera();
    // Fires when loaded: the tracer, the flash, the kick, the hit on the locked enemy, the reload.
    void triggerPressed();

    void update() override;

    // The model's muzzle points and the lock-on tolerance, for scene and prefab files.
    static void describe(engine::FieldTable& fields);

protected:
    engine::GameObject* aimPoint() const override { return barrelPos.get(); }
    engine::GameObject* muzzle() const override { return visualBarrelPos.get(); }
    engine::Vec3 sightOrigin() const override;
    engine::Vec3 nearestFrom() const override;

private:
    void turnTo(engine::Quat world);
};
