#pragma once
// The tank's track grip: the tracks slide while a direction is held, so the hull turns freely,
// and grip hard half a second after the pad is released, so it stops instead of drifting.
// It sits on the object whose direct children carry the tank's colliders.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class player_colliderFriction : public engine::Component {
public:
    bool turn = true; // sliding was entered and not yet left

    player_colliderFriction();
    // One step of the switch; nothing changes while the player may not drive.
    void fixedUpdate() override;
    // Every direct child's collider takes the shared slippery material.
    void minFriction();
    // Every direct child's collider grips with friction 100, on its own copy of its material.
    void maxFriction();

    static void describe(engine::FieldTable& fields);
};
