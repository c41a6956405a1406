/*
 * Works out the guns' decisions from the values passed in; state that lasts between calls comes in
 * by reference and goes back changed. Lock-on runs from the cone test through the clear-view
 * callback to the nearest pick. For the laser, startGunMod sets the first countdown and endLaser
 * the second, with specialTimerStep counting both down.
 */
#include "vehicles/gun_rules.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/euler.hpp"
#include "vehicles/vehicle_rules.hpp"

namespace gun {

namespace {

bool modEquipped(int kind) { return kind >= 1 && kind <= 4; }

} // namespace

bool inCone(engine::Vec3 barrel, engine::Vec3 forward, engine::Vec3 point, float tolerance)
{
    const engine::Vec3 v = point - barrel;
    const float along = glm::dot(forward, v);
    const float d = glm::length(v);
    // With a tolerance of 0.6 a point 10 units away may lie about 20 degrees off the axis, one 100
    // units away only about 6. This needs a forward of unit length.
    return std::abs(d - along) <= tolerance;
}

int nearestCandidate(std::span<const engine::Vec3> positions, engine::Vec3 from)
{
    if (positions.size() == 1) return 0;
    int best = -1;
    float bestDistance = kReach;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float d = glm::length(positions[i] - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

int chooseLockOn(std::span<const engine::Vec3> candidates, const LockOnSight& sight,
                 const std::function<bool(size_t)>& clearView)
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (inCone(sight.barrel, sight.forward, candidates[i], sight.tolerance)) kept.push_back(i);
    std::erase_if(kept, [&](size_t i) { return !clearView(i); });
    std::vector<engine::Vec3> positions;
    for (size_t i : kept) positions.push_back(candidates[i]);
    const int pick = nearestCandidate(positions, sight.from);
    // pick counts within the kept list, so it is mapped back: kept {2, 5} and pick 1 give
    // candidate 5.
    return pick < 0 ? -1 : int(kept[size_t(pick)]);
}

engine::Quat turretFacing(engine::Quat hullWorld, engine::Quat wantedWorld)
{
    // The inverse hull rotation brings the wanted one into hull space: on level ground, hull yaw
    // 30 and wanted yaw 90 give a local yaw of 60.
    return engine::eulerToQuat({0, engine::quatToYaw(glm::inverse(hullWorld) * wantedWorld), 0});
}

float reloadTime(float tankReloadTime, float rldMul) { return tankReloadTime * rldMul; }

ShotReload reloadAfterShot(float tankReloadTime, float rldMul, int reloadSpecial)
{
    const float base = reloadTime(tankReloadTime, rldMul);
    ShotReload r{base, reloadSpecial, false, false};
    if (reloadSpecial > 0) {
        r.reloadSpecial = reloadSpecial - 1;
        r.usedCharge = true;
        r.lastCharge = r.reloadSpecial == 0;
        // With a base of 6 s and 3 charges, the shots reload in 2, 2 and 6 s.
        if (r.reloadSpecial >= 1) r.time = base / 3;
    }
    return r;
}

// The fraction is cut off: 34 damage pays 6, and 4 pays nothing.
int hitReward(int damage) { return int(float(damage) * 0.2f); }

GunModStarted startGunMod(GunMods& m)
{
    if (m.equipped != 1 && m.equipped != 3) return GunModStarted::None;
    const size_t kind = size_t(m.equipped);
    // The kind check above keeps the index inside the array. Since a start turns showSpecial off,
    // a control that stays held cannot use up the stock step after step.
    if (m.stock[kind - 1] <= 0 || !m.inputSpecial || !m.showSpecial) return GunModStarted::None;
    GunModStarted started;
    if (kind == 3) {
        m.showSpecial = false;
        m.reloadSpecial = timing::reloadCharges;
        m.specialNum = float(timing::reloadCharges);
        started = GunModStarted::Reload;
    } else {
        m.laserpresent = true;
        m.showSpecial = false;
        m.showFire = false;
        m.specialNum = timing::laserBeam;
        started = GunModStarted::Laser;
    }
    if (--m.stock[kind - 1] == 0) m.equipped = 0;
    return started;
}

void endLaser(GunMods& m)
{
    m.laserpresent = false;
    m.specialNum = timing::laserRecharge;
    // Turned off again because the beam's own countdown, ending at about the same moment, may have
    // brought the button back.
    m.showSpecial = false;
    m.showFire = true;
}

bool specialTimerStep(GunMods& m)
{
    // The same countdown as the repair's: one rule for the special button.
    ModState s;
    s.equipped = m.equipped;
    s.showSpecial = m.showSpecial;
    s.specialNum = m.specialNum;
    const bool done = ::specialTimerStep(s);
    m.showSpecial = s.showSpecial;
    m.specialNum = s.specialNum;
    return done;
}

void resetShowSpecial(GunMods& m)
{
    if (modEquipped(m.equipped)) m.showSpecial = true;
    m.specialNum = 0;
}

bool reloadTimerStep(float& inFireNum)
{
    inFireNum -= timing::tick;
    // Repeated steps of 0.1 need not land exactly on zero in floating point, hence <= and not ==.
    return inFireNum <= 0;
}

TargetHud targetHud(engine::Vec3 screen, int W, int H, int siz, int playerTeam, int health, int maxHP)
{
    TargetHud hud;
    hud.markerShown = screen.z > 0;
    // Flips y to a top-left origin and centres the 30 pixel square: the point (400, 300) on a 720
    // pixel high screen gives x 385, y 405.
    hud.marker = {screen.x - 15, float(H) - (screen.y + 15), 30, 30};
    const float s = float(siz);
    const float left = float(W / 2 - 3 * siz);
    hud.back = {left, 2 * s, 6 * s, 0.5f * s};
    const float share = maxHP > 0 ? std::max(0.0f, float(health) / float(maxHP)) : 0.0f;
    hud.fill = {0.1f * s + left, 2.1f * s, share * 5.8f * s, 0.3f * s};
    const bool red = playerTeam == 1;
    hud.backColor = red ? engine::Color{32 / 255.f, 0, 0, 1} : engine::Color{0, 0, 32 / 255.f, 1};
    hud.fillColor = red ? engine::Color{0, 0, 232 / 255.f, 1} : engine::Color{232 / 255.f, 0, 0, 1};
    return hud;
}

} // namespace gun
