#pragma once
// A light on a walker's leg, in the player's team colour: the walker is only ever the player's.
#include "platform/component.hpp"

class spider_leg_light : public engine::Component {
public:
    // Wears the light of the player's team: red for team 1, blue for team 2.
    void start() override;
};
