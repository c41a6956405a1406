#pragma once
// The numbers every vehicle carries on its root: hit points, gun damage, team and the per-model
// multipliers. Each model sets its tier code, code, multipliers and gun sound; the final hit
// points and damage follow from them at the first frame. Hits, death (score, replacement, wreck)
// and, on the player's vehicle, the shield and repair mods run here.
#include <string>

#include "platform/component.hpp"

namespace engine {
class FieldTable;
}
struct ModState;

class vehicle_stats : public engine::Component {
public:
    vehicle_stats();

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

    // Takes a hit from any gun or beam; the shield stops it, and a destroyed vehicle takes no more.
    void applyDamage(int dmg);
    // The same hit from a known vehicle, so that a kill is credited to the one who fired it.
    void applyDamage(int dmg, const vehicle_stats* from);
    // Destroys the vehicle: the other team's point in a team battle, one replacement, the wreck.
    // Runs once per vehicle however many hits or kill volumes ask for it in the same frame.
    void Die();
    // Whether Die has run (the object itself goes at the end of the frame).
    bool isDead() const { return m_dead; }

    // Timed steps of the mods.
    void killshield();
    void restoreshield();
    void moveagain();
    void shieldTimerHUD();
    void specialTimerHUD();

    void start() override;
    void fixedUpdate() override;

    // Every field by its name, so scene and prefab files can set a model's stats.
    static void describe(engine::FieldTable& fields);

private:
    bool isPlayerVehicle() const;
    void turnCameraRig();
    ModState readMods() const;
    void writeMods(const ModState& s);
    void showShields(bool on);

    bool m_dead = false;
    const vehicle_stats* m_hitBy = nullptr; // the shooter of the hit being applied, only during it
};
