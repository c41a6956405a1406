#pragma once
// A piece of a push map that rises once the reactor has covered a share of its track: a wall that
// comes up to cover the attackers near the goal. The share and the height are scene data.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class payload_rise : public engine::Component {
public:
    payload_rise();

    float progressTrigger = 0.5f;
    float rise = 2.0f; // how far it rises; from the start on, the height it rises to
    bool rising = false;

    // Looks at the reactor's progress, every second until the rise begins.
    void checkProgress();

    // Turns the rise into a height and starts watching the reactor a second in.
    void start() override;
    // Moves the piece up while it rises; it stops, and the component switches off, at the height.
    void fixedUpdate() override;

    // The share of the track and the height a scene may change.
    static void describe(engine::FieldTable& fields);
};
