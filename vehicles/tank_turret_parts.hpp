#pragma once
// Two small parts of the player's tank that follow the camera and the ground each frame:
// a turret that points where the camera rig looks without aiming, and a gun mantlet that
// holds the gun level while the hull pitches.
#include "platform/component.hpp"

class player_tank_faketurret : public engine::Component {
public:
    // Takes the rig's heading and stays upright on the hull.
    void update() override;
};

class player_mantlet : public engine::Component {
public:
    // Turns only about its own sideways axis, by the amount that cancels the hull's pitch.
    void update() override;
};
