#pragma once
// The vehicle rules as plain functions over small values: a model's hit points and gun damage
// from its tier code, what one hit does, and the shield and repair mods of the player's vehicle.
// vehicle_stats is the wrapper that feeds them from the vehicle and Zolt and runs their timers.
#include <array>
#include <string>

// What a model says about itself.
struct VehicleModel {
    bool tank = true;           // tracked; false for a hover
    std::string tierCode = "T1";
    float HPMul = 1.0f;
    float DMGMul = 1.0f;
    int modelHealth = 100;      // the hit points set on the model, used by tanks of no known tier
};

struct VehicleNumbers {
    int health = 0;
    int maxHP = 0;
    int damage = 0;
};

// The final hit points and damage of a model, as every vehicle takes them at its first frame.
VehicleNumbers deriveVehicleNumbers(const VehicleModel& model);

// What a vehicle is when a hit arrives.
struct HitTarget {
    int health = 0;
    int shieldStat = 0; // 1: the shield is up and nothing gets through
    bool dead = false;  // already destroyed (its object goes at the end of the frame)
};

struct HitResult {
    int health = 0;
    bool dies = false; // this hit, and only this one, destroys the vehicle
};

// One hit of dmg points. A vehicle already destroyed takes no more hits, so it dies exactly once.
HitResult applyHit(const HitTarget& target, int dmg);

// How long the mods run, in seconds of game time.
namespace mod_timing {
inline constexpr float shieldUp = 5.0f;      // immune
inline constexpr float shieldRecharge = 7.0f; // hit again, button off
inline constexpr float repairHold = 4.0f;    // the repaired vehicle stands still
inline constexpr float repairButtonOff = 10.0f;
inline constexpr float tick = 0.1f;          // the special button's countdown step
} // namespace mod_timing

// The player's side of the shield and repair mods: the vehicle's own state and the battle controls.
struct ModState {
    int shieldStat = 0;          // 0 ready, 1 active, 2 recharging
    int health = 0;
    int maxHP = 0;
    int equipped = 0;            // mod kind taken into battle; any value outside 1..4 means none
    std::array<int, 4> stock{};  // stock of kind k at k - 1
    bool inputSpecial = false;   // the special control is held
    bool showSpecial = true;     // the special button is on
    bool canMove = true;
    float specialNum = 0.0f;     // the number on the switched-off special button
};

enum class ModStarted { None, Shield, Repair };

// Starts the equipped shield or repair when the special control asks for it and the button is on.
// Uses up one of the stock and unequips the kind when it was the last. The caller runs the timers.
ModStarted startMod(ModState& s);
// Hit points after a repair: half the maximum (rounded down) on top, never above the maximum.
int repairedHealth(int health, int maxHP);
// The shield's 5 s are over: hits count again and the recharge begins.
void killShield(ModState& s);
// The recharge is over; the button comes back while a mod is equipped.
void restoreShield(ModState& s);
// One step of the button's countdown during the shield; true when it has run out.
bool shieldTimerStep(ModState& s);
// One step of the button's countdown after a repair; true when it has run out (the button is back
// while a mod is equipped).
bool specialTimerStep(ModState& s);
