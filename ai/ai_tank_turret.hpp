#pragma once
// A bot tank's gun: the turret turns toward the target by 1 degree a physics step, level on its
// hull, and swings back to straight ahead when there is none; it shoots from the barrel's muzzle.
#include "ai/ai_gun.hpp"

namespace engine {
class FieldTable;
}

class AI_tank_turret : public ai_gun {
public:
    AI_tank_turret() = default;
    engine::ObjectHandle barrelPos;

    static void describe(engine::FieldTable& fields);

protected:
    bool hover() const override { return false; }
    engine::GameObject* muzzle() const override;
    engine::Vec3 gunPosition() const override;
    void turn() override;
};
