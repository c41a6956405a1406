#pragma once
// A piece of the menu scene that rests, rises, turns half a turn, sinks and rests again.
#include "platform/component.hpp"

class MapMovingPart1 : public engine::Component {
public:
    MapMovingPart1();

    float TargetY = 0;     // height to move to; 0 is the rest height
    float targetRotY = 0;  // yaw to turn to, 0 or 180

    // The end of the rest: up it goes.
    void goUP();

    void fixedUpdate() override;
};
