#pragma once
// A spawn point of one team. When a vehicle of the team dies, the spawn manager books a free point:
// it shows the respawn effect 2 s later and builds the same vehicle 5 s after the death.
#include <string>

#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class spawner : public engine::Component {
public:
    spawner();

    int team = 0;
    bool isFree = true;
    std::string Rspawn;
    int reTeam = 0;
    float reRot = 0.0f;

    // Books this point for a vehicle to be built again here.
    void respawn(const std::string& path, int team, float heading);
    // Builds the booked vehicle and frees the point.
    void respawnNOW();
    // The respawn effect, 3 s before the vehicle appears.
    void fx();

    // The fields a battle scene sets on a spawn point.
    static void describe(engine::FieldTable& fields);
};
