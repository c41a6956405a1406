#pragma once
// A spawn point of one team. The team and the free flag are read by the node collector and the
// spawn manager; the respawn timing (effect, rebuild) arrives with the spawning rules.
#include <string>

#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class spawner : public engine::Component {
public:
    int team = 0;
    bool isFree = true;
    std::string Rspawn;
    int reTeam = 0;
    float reRot = 0.0f;

    // The fields a battle scene sets on a spawn point.
    static void describe(engine::FieldTable& fields);
};
