#pragma once
// What the two bot drivers share: a random marker as destination, a route from the path finder,
// the wait at each marker, the answers to the gun's new and lost targets and the stuck check
// every 5 s. AI_tank_movement and AI_hover_movement add how they push their bodies along.
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/path_finder.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
class RandomStream;
class Rigidbody;
} // namespace engine

namespace ai {
// Whether a body that has barely moved for 5 s has something in its way: a tank looks 0.2 units
// ahead and 1 unit to each side, a hover 0.5 units ahead.
bool wayBlocked(const engine::Rigidbody& body, bool hover);
} // namespace ai

class ai_movement : public engine::Component {
public:
    engine::ObjectHandle nodeFinal;
    float movSpeed = 0;
    std::string destination_tactic = "rand";
    engine::Vec3 lastStuckPos{0};
    float steer = 0;

    // The route, element 0 the next point to reach; the path finder replaces it whole.
    std::vector<engine::Vec3> path;

    // Sets the cruising force of this model.
    virtual void setMovSpeed() = 0;
    // Drives on toward a fresh random marker.
    void setFinalDestination();
    // Called after a route point is passed: at the last one the bot waits 3 s, then moves on.
    void checkIsLast();
    // The periodic look for a blocked way, every 5 s; it also lets go of a route point the bot
    // keeps circling.
    void unstuck();
    // The gun found a target after having none: stand and fight, change course or drive on.
    void newTargetResponse();
    // The gun lost its target: a bot that stood to fight drives on.
    void targetLostResponse();

    // This bot's own random numbers (markers, answers to targets, its gun's reaction time).
    engine::RandomStream& random();
    // The number of this bot's stream, unique in its battle.
    int botNumber() const { return m_botNumber; }

    void awake() override;
    void start() override;
    void onDestroy() override;

protected:
    ai_movement();
    engine::Rigidbody* body() const;
    // Whether the way is blocked when the bot has barely moved in 5 s.
    virtual bool wayBlocked() = 0;
    // The engine's loop, the tank's or the hover's.
    virtual const char* engineClip() const = 0;
    // Removes route point 0 once it is this close.
    void passPoint(float arrival);
    // How close a route point must come to count as reached.
    virtual float arrival() const = 0;

private:
    void requestRoute(engine::Vec3 to);
    int m_botNumber = 0;
    // Route point 0, its distance and whether the bot cruised, at the last stuck check.
    bool m_watching = false;
    engine::Vec3 m_watchedPoint{0};
    float m_watchedDistance = 0;
    engine::RequestId m_request = engine::PathFinder::kNoRequest;
};
