#pragma once
// A gun of the player's hover vehicle (also the walker's), fixed to the body: the player aims by
// turning the camera, which turns the body. The gun's own object is its muzzle and aiming point;
// its first child is where its line of sight starts. A model may carry secondary guns that only
// fire along with the main gun for show: they copy its target, shoot when it shoots and deal no
// damage.
#include "vehicles/player_gun.hpp"

namespace engine {
class FieldTable;
}

class player_hover_gun : public PlayerGun {
public:
    player_hover_gun();

    bool HasMantlet = false; // the gun rides 2 units in front of a mantlet and tilts with it
    bool HudGun = true;      // the main gun; false for a secondary gun

    // Fires when loaded: the main gun as the tank gun does, a secondary gun only for show.
    void triggerPressed();
    // The secondary gun's sound, a moment after the main gun's.
    void delayedFireSnd();

    void update() override;

    // The gun's role and tolerance, for scene and prefab files.
    static void describe(engine::FieldTable& fields);

protected:
    engine::GameObject* aimPoint() const override { return &gameObject(); }
    engine::GameObject* muzzle() const override { return &gameObject(); }
    engine::Vec3 sightOrigin() const override;
    engine::Vec3 nearestFrom() const override;
    bool mainGun() const override { return HudGun; }

private:
    player_hover_gun* mainGunBeside() const;
    void copyMainTarget();
    void followMantlet();
};
