#pragma once
// The player's hover vehicle: it floats on a spring-like lift, always turns toward the camera
// rig's heading, and the direction pad pushes it forward, back and sideways while the body leans
// into the motion. It does not steer; the player aims by turning the camera.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class player_hover_movement : public engine::Component {
public:
    float movSpeed = 0;       // driving force at factor 1, set at the first frame
    bool ready = false;       // driven by the player (false in the showroom, where it only floats)
    float pitchTarget = 1.0f; // where the engine sound's pitch is heading

    // Claims the player's place and the rig's engine sound, except in the showroom.
    void start() override;
    // Push, lift and lean.
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};
