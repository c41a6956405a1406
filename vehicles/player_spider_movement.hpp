#pragma once
// The player's spider walker: like the hover it always turns toward the camera rig's heading and
// the direction pad pushes it forward, back and sideways; its legs walk the way it goes, step
// sideways when it strafes, tread in place while it turns on the spot and stand when it rests.
// Upright reset, air pull and engine sound are the tank's.
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"

namespace engine {
class FieldTable;
}
struct LegOrder;

class player_spider_movement : public engine::Component {
public:
    float movSpeed = 0;                  // driving force at factor 1, set at the first frame
    std::vector<engine::ObjectHandle> leftLegs;  // hip joints, set on the model
    std::vector<engine::ObjectHandle> rightLegs;
    float pitchTarget = 1.0f;            // where the engine sound's pitch is heading
    float throttle = 0;                  // from the tank's pad table
    float steer = 0;                     // from the same table; sideways motion here

    // Sets every leg moving: each side's cycle direction, and the forward or the side gait.
    void SetAnimLegs(bool InvertL, bool InvertR, bool forward);
    // Freezes every leg where it stands.
    void StopLegs();

    // Stands the walker up on its feet where it is made: spawn points sit where a tank's hull goes,
    // which would leave a walker's feet in the ground.
    void awake() override;
    // Lowers the centre of mass and claims the player's place and the rig's engine sound; a
    // showroom model is held still instead.
    void start() override;
    // Push, legs, turn toward the camera, then the tank's upright reset, air pull and engine pitch.
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);

private:
    void order(const LegOrder& o);
};
