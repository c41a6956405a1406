#pragma once
// A bot hover's driving: it slides along its route in any direction while its nose turns toward
// the enemy its gun holds, floats on a springy lift and leans into the slide.
#include "ai/ai_movement.hpp"
#include "ai/ai_rules.hpp"
#include "platform/object_handle.hpp"

class AI_hover_gun;

class AI_hover_movement : public ai_movement {
public:
    AI_hover_movement() = default;

    float throttleZ = 0;
    float throttleX = 0;

    void setMovSpeed() override;
    // Starts or stops the engines' exhaust streams (below the vehicle's first child).
    void setEngineParticles(bool activ);

    void start() override;
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);

protected:
    bool wayBlocked() override;
    const char* engineClip() const override { return "sfx/hover"; }
    float arrival() const override { return ai::arrivalDistance(true, ""); }

private:
    const AI_hover_gun* gun();
    engine::ObjectHandle m_gunObject; // the part that carries the gun, once found
};
