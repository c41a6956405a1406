#pragma once
// The battle camera rig ("Camera_unit"): it trails the player's vehicle and turns with the aim
// pad, and the player's turret points wherever the rig looks. The vehicle to follow is claimed
// by the camera_grabber that every playable model carries, so each new player vehicle, also after
// a respawn, takes the camera over; until one exists the rig only turns.
#include "platform/component.hpp"
#include "platform/object_handle.hpp"

namespace engine {
class FieldTable;
}

class camera_movement : public engine::Component {
public:
    engine::ObjectHandle playerTank; // none until a vehicle claims the rig, and again once it is gone

    void update() override;
    void fixedUpdate() override;

    // A scene may name the vehicle to follow from the start.
    static void describe(engine::FieldTable& fields);
};

// On the player's vehicle: hands the rig above the main camera this vehicle to follow.
class camera_grabber : public engine::Component {
public:
    void start() override;
};
