#pragma once
// On the main camera: each shot of the player's gun kicks the view up and, when the player has
// camera shake on, swings it left and right with a shrinking amplitude every 0.05 s. Each physics
// step the pitch and roll settle back to level while the side swing plays out.
#include "platform/component.hpp"

class camera_shake : public engine::Component {
public:
    camera_shake();

    float rotY = 0; // the side swing's current amplitude in degrees, 0 at rest

    // Starts a side swing of strength valY (the guns pass camera::gunShakeFor(damage).sides).
    void shakeSides(float valY);
    // Kicks the pitch up (the guns pass camera::gunShakeFor(damage).pitch); works with shake off too.
    void setVerticalRot(float newrotX);
    // One swing of the side shake; runs on a repeating schedule while shake is on.
    void shakeStepY();

    void start() override;
    void fixedUpdate() override;
};
