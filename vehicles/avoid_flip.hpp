#pragma once
// Keeps a vehicle body from tipping over: at the end of each physics step it leans at most
// maxFlip degrees forward, backward or sideways.
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class avoid_flip : public engine::Component {
public:
    float maxFlip = 45; // degrees

    // Clamps pitch, then roll; the heading is kept.
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};
