#pragma once
// The autopilot: drives the player's vehicle the way the bots drive theirs, through the player's
// controls only. Each frame InputMain asks it to fill the frame's input (direction pad, aim pad,
// fire, special) after the fingers, keys and gamepad, so it speaks exactly where they do and the
// vehicle, its gun and the camera read it as they read a player; it never moves the vehicle or
// deals damage itself. While the game stands paused it leaves the controls to the player.
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/path_finder.hpp"
#include "platform/types.hpp"

namespace controls {
struct InputFrame;
}
namespace engine {
class GameObject;
class RandomStream;
} // namespace engine

class AI_autopilot : public engine::Component {
public:
    AI_autopilot();

    engine::ObjectHandle nodeFinal;
    std::vector<engine::Vec3> path;
    engine::ObjectHandle target;
    float TimeToFire = 2.0f;
    float gunPrecision = 0.6f;
    bool standing = false; // stopped to fight until the target is lost

    // Overwrites the frame's direction, aim, fire and special as a player's fingers would.
    void drive(controls::InputFrame& frame);
    // Heads for a fresh random marker (1 s after each new vehicle, 3 s after each arrival).
    void setFinalDestination();
    // Every 5 s: re-plans when the vehicle has barely moved and its way is blocked.
    void unstuck();

    void awake() override;
    void onDestroy() override;

private:
    engine::GameObject* playerVehicle() const;
    void takeOver(engine::GameObject& vehicle);
    void requestRoute(engine::Vec3 from, engine::Vec3 to);
    engine::RandomStream& random();

    engine::ObjectHandle m_vehicle;
    // The vehicle's muzzle and the part its aim is measured from, found when it is taken over:
    // finding them by their paths every frame cost more than the rest of the aim.
    engine::ObjectHandle m_muzzle;
    engine::ObjectHandle m_gun;
    engine::Vec3 m_lastStuckPos{0};
    double m_aimSince = -1; // game time since the aim holds, -1 while it does not
    bool m_hadTarget = false;
    int m_botNumber = 0;
    engine::RequestId m_request = engine::PathFinder::kNoRequest;
};
