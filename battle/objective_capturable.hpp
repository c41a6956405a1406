#pragma once
// A capture point ("pointA", "pointB") of a domination battle. Only its data lives here for now:
// counting vehicles in the volume, scoring and repainting the "light" children come with the
// capture rules. A scene sets none of these, so the class has no source file yet.
#include "platform/component.hpp"

class Objective_capturable : public engine::Component {
public:
    int numOfReds = 0;
    int numOfBlus = 0;
    int lights = 0;
    int ownedBy = 0; // 0 nobody, 1 red, 2 blue
    bool check = false;
};
