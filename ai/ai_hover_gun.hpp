#pragma once
// A bot hover's gun: fixed to the body, it looks and shoots along the hover's nose, which the
// hover's driving turns toward the gun's target.
#include "ai/ai_gun.hpp"

namespace engine {
class FieldTable;
}

class AI_hover_gun : public ai_gun {
public:
    AI_hover_gun() = default;

    static void describe(engine::FieldTable& fields);

protected:
    bool hover() const override { return true; }
    engine::GameObject* muzzle() const override { return &gameObject(); }
    engine::Vec3 gunPosition() const override;
};
