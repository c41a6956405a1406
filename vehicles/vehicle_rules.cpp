/*
 * Works out a vehicle's numbers, hits and mod states without touching the scene. startMod() opens
 * a mod and the other mod functions carry its state on, each changing just the struct it is given.
 * The shield goes 0, 1, 2 and back to 0, and the caller must time those moves.
 */
#include "vehicles/vehicle_rules.hpp"

#include <algorithm>

namespace {

struct Base {
    int health, damage;
};

Base baseNumbers(const VehicleModel& m)
{
    if (m.tank) {
        // A tank of an unknown tier keeps the model's own hit points. Damage is a quarter of the
        // result: T3 gives 600 and 150.
        int h = m.modelHealth;
        if (m.tierCode == "T1") h = 400;
        else if (m.tierCode == "T2") h = 500;
        else if (m.tierCode == "T3") h = 600;
        else if (m.tierCode == "T4") h = 700;
        else if (m.tierCode == "T5") h = 800;
        return {h, h / 4};
    }
    if (m.tierCode == "H1") return {300, 134};
    if (m.tierCode == "H2") return {350, 167};
    if (m.tierCode == "H3") return {400, 201};
    if (m.tierCode == "H4") return {450, 234};
    // Every other hover code lands here.
    return {500, 267};
}

bool modEquipped(int kind) { return kind >= 1 && kind <= 4; }

} // namespace

VehicleNumbers deriveVehicleNumbers(const VehicleModel& m)
{
    VehicleNumbers n;
    if (m.tierCode == "Tx5") {
        n.health = 1000;
        n.damage = 300;
    } else {
        const Base b = baseNumbers(m);
        // The cast drops the fraction: an H2 with HPMul 1.25 has 437.5, so 437.
        n.health = int(m.HPMul * float(b.health));
        n.damage = int(m.DMGMul * float(b.damage));
    }
    n.maxHP = n.health;
    return n;
}

HitResult applyHit(const HitTarget& t, int dmg)
{
    if (t.dead || t.shieldStat == 1) return {t.health, false};
    const int h = t.health - dmg;
    return {h, h <= 0};
}

// With a maximum of 437 the repair adds 218: 100 becomes 318, and 300 stops at 437.
int repairedHealth(int health, int maxHP) { return std::min(maxHP, health + int(float(maxHP) * 0.5f)); }

ModStarted startMod(ModState& s)
{
    if (s.equipped != 2 && s.equipped != 4) return ModStarted::None;
    const int kind = s.equipped;
    // All conditions are checked before anything changes, so a refused start costs no stock. A
    // shield that is up or recharging refuses too.
    if (s.stock[size_t(kind - 1)] < 1 || !s.inputSpecial || s.shieldStat != 0 || !s.showSpecial)
        return ModStarted::None;
    ModStarted started;
    if (kind == 2) {
        s.shieldStat = 1;
        s.showSpecial = false;
        s.specialNum = mod_timing::shieldUp;
        started = ModStarted::Shield;
    } else {
        s.showSpecial = false;
        s.canMove = false;
        s.health = repairedHealth(s.health, s.maxHP);
        s.specialNum = mod_timing::repairButtonOff;
        started = ModStarted::Repair;
    }
    if (--s.stock[size_t(kind - 1)] == 0) s.equipped = 0;
    return started;
}

void killShield(ModState& s)
{
    s.shieldStat = 2;
    s.specialNum = mod_timing::shieldRecharge;
}

void restoreShield(ModState& s)
{
    s.shieldStat = 0;
    // When the last of the stock was used, the kind is unequipped and the button stays off.
    if (modEquipped(s.equipped)) s.showSpecial = true;
}

bool shieldTimerStep(ModState& s)
{
    s.specialNum -= mod_timing::tick;
    // Repeated float steps of 0.1 need not land on exactly 0, hence the test for zero or below.
    return s.specialNum <= 0;
}

bool specialTimerStep(ModState& s)
{
    s.specialNum -= mod_timing::tick;
    if (s.specialNum > 0) return false;
    if (modEquipped(s.equipped)) s.showSpecial = true;
    return true;
}
