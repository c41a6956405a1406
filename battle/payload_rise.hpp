#pragma once
// A piece of a push map that rises once the reactor has covered a share of its track. The share
// and the height are scene data; watching the reactor and the rise itself come with the push rules.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class payload_rise : public engine::Component {
public:
    float progressTrigger = 0.5f;
    float rise = 2.0f;
    bool rising = false;

    // The share of the track and the height a scene may change.
    static void describe(engine::FieldTable& fields);
};
