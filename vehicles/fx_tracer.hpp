#pragma once
// The fading line of a shot: it thins and fades a little every physics step and removes itself
// once it is faint or thin (about a third of a second).
#include "platform/component.hpp"
#include "vehicles/gun_links.hpp"

namespace engine {
class FieldTable;
}

class FX_tracer : public engine::Component, public ShotTracer {
public:
    float wid = 0.5f; // line width, set by the gun right after creation
    float curAl = 1;  // current opacity

    // The gun sets the width of its own shots.
    void setWidth(float w) override { wid = w; }

    // Takes the width the gun has set.
    void start() override;
    // One step of the fade.
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};
