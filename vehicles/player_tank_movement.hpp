#pragma once
// The player's tank: the direction pad pushes the hull along its own forward axis and twists it
// about its own up axis, a tank on its side is set upright, a tank in the air is pulled down, and
// the engine on the camera rig sings higher while it drives.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class player_tank_movement : public engine::Component {
public:
    float movSpeed = 0;      // driving force at full throttle, set at the first frame
    float pitchTarget = 1.0f; // where the engine sound's pitch is heading
    float throttle = 0;      // also read by the track animation
    float steer = 0;

    // Claims the player's place and the rig's engine sound; showroom models switch off instead.
    void start() override;
    // Drive, upright reset, air pull and engine pitch, in that order.
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};
