#pragma once
// What the two bot guns share: the nearest visible enemy as target, the reaction time by
// difficulty, the wait while the aim holds and a shot that always hits. AI_tank_turret adds the
// turret it turns and the muzzle it shoots from; AI_hover_gun shoots along its own nose.
#include <memory>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"

namespace engine {
struct AudioClip;
class AudioSource;
class GameObject;
} // namespace engine
class ai_movement;
class vehicle_stats;

class ai_gun : public engine::Component {
public:
    engine::ObjectHandle target;
    float TimeToFire = 2.0f;
    float gunPrecision = 0.5f;
    bool ready = false;
    std::shared_ptr<engine::AudioClip> fireSnd;
    bool hastarget = false;
    bool readyToFire = true;

    // One second after the vehicle: the shot sound on a source of the gun's own.
    void getReadyToStart();
    // The shot: the target takes the vehicle's damage and the tracer, flash and blast show.
    void triggerPressed();
    // Loaded again after the reload.
    void getReady();
    // The nearest enemy the gun can see, or none.
    void getEnemyTarget();

    void start() override;
    void update() override;
    void fixedUpdate() override;

protected:
    ai_gun();
    virtual bool hover() const = 0;
    // Where the gun looks and shoots from, and its line of fire.
    virtual engine::GameObject* muzzle() const = 0;
    // The point from which the nearest enemy is measured.
    virtual engine::Vec3 gunPosition() const = 0;
    // The turret's share of a physics step (the hover has none).
    virtual void turn() {}

    vehicle_stats* ownStats() const;
    ai_movement* movement() const;

private:
    engine::AudioSource* m_source = nullptr;
    // The objects above the gun that hold its vehicle's stats and its driving, found once: the
    // gun asks for both every frame, and walking up through every part's components cost more
    // than the answer.
    mutable engine::ObjectHandle m_statsHolder;
    mutable engine::ObjectHandle m_movementHolder;
};
