#pragma once
// A light on a walker's leg, in the player's team colour: the walker is only ever the player's.
#include "platform/component.hpp"

class spider_leg_light : public engine::Component {
public:
    // Wears the red team's light for team 1, else the blue team's.
    void start() override;
};
