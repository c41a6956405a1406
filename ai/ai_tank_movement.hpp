#pragma once
// A bot tank's driving: it turns toward its next route point and pushes along its hull, holds
// to the ground, and re-plans when a wall or another bot stays in its way.
#include "ai/ai_movement.hpp"

class AI_tank_movement : public ai_movement {
public:
    AI_tank_movement();

    float DistToMoveOn = 2.5f;
    float throttle = 0;

    void setMovSpeed() override;
    // 3 s after bumping into a bot: re-plan when one still stands right ahead.
    void letscheckThisGuy();

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;

    static void describe(engine::FieldTable& fields);

protected:
    bool wayBlocked() override;
    const char* engineClip() const override { return "sfx/tank"; }
    float arrival() const override { return DistToMoveOn; }
};
