#pragma once
// A kill volume where a vehicle can fall (a pit, under the map, outside the walls): any vehicle
// inside it is destroyed and comes back at its team's spawn point as after any death.
#include "platform/component.hpp"

class deathtrigger : public engine::Component {
public:
    // Reported per touching collider and per physics step; a vehicle dies from the first report only.
    void onTriggerStay(engine::Collider& other) override;
};
