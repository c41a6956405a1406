#pragma once
// The numbers every vehicle carries on its root: hit points, gun damage, team and the per-model
// multipliers. Each model sets its tier code, code, multipliers and gun sound; the rest starts
// at the defaults below. Deriving the final numbers, damage, death and the mods come with the
// vehicles' battle behaviour; for now the component holds the data.
#include <string>

#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class vehicle_stats : public engine::Component {
public:
    int health = 100;
    int maxHP = 100;
    int damage = 0;
    std::string vehicleTierCode = "T1";
    std::string prefabFolder = "t1";
    int vehicleTeam = 1;
    bool vehicleTank = true;
    float HPMul = 1.0f;
    float DMGMul = 1.0f;
    float SPDMul = 1.0f;
    float RLDMul = 1.0f;
    int GunSoundID = 1;
    int shieldStat = 0;

    // Every field by its name, so scene and prefab files can set a model's stats.
    static void describe(engine::FieldTable& fields);
};
