#pragma once
// The rules of the guns as plain functions over small values: which enemy a gun takes, how the
// player's turret turns, how long a reload lasts, what a hit pays, the laser and reload mods of the
// player's gun and where its target marker and the target's health bar go. The player's guns
// and the bots' guns share the sight and reload rules; the components only feed them from the
// vehicle, the scene and Zolt.
#include <array>
#include <functional>
#include <span>

#include "platform/types.hpp"

namespace gun {

// The longest shot and the longest line of sight, in world units.
inline constexpr float kReach = 999.0f;

// A point is in front of a barrel when its distance and its distance along the barrel differ by
// no more than the tolerance: d (1 - cos angle) <= tolerance, so the cone narrows with distance.
// The bots' aim test is the same rule.
bool inCone(engine::Vec3 barrel, engine::Vec3 forward, engine::Vec3 point, float tolerance);

// Of the candidates that passed every sight test, the one a gun takes: the only one, else the
// nearest to `from` that is closer than kReach, the first of equally near ones. -1 for none.
int nearestCandidate(std::span<const engine::Vec3> positions, engine::Vec3 from);

// Where the player's gun looks from.
struct LockOnSight {
    engine::Vec3 barrel{0};      // the aiming point
    engine::Vec3 forward{0, 0, 1};
    float tolerance = 0.6f;
    engine::Vec3 from{0};        // the turret (or gun) whose nearest candidate wins
};
// The enemy the player's gun locks on, as an index into the candidates, or -1. Only candidates in
// the cone are asked about a clear view (the caller's ray test), and only those with one count.
int chooseLockOn(std::span<const engine::Vec3> candidates, const LockOnSight& sight,
                 const std::function<bool(size_t)>& clearView);

// The turret's local rotation when it should face a world rotation: only the heading relative to
// the hull is kept, so the turret never tilts or elevates on its hull.
engine::Quat turretFacing(engine::Quat hullWorld, engine::Quat wantedWorld);

// A reload of the tank gun's and the bots' guns: the base time scaled by the model.
float reloadTime(float tankReloadTime, float rldMul);

// What one shot of the player's gun does to its reload.
struct ShotReload {
    float time = 0;          // until the gun is loaded again
    int reloadSpecial = 0;   // fast reloads left
    bool usedCharge = false; // a charge of the reload mod went: the special button shows what is left
    bool lastCharge = false; // that was the last one: the special button comes back a second later
};
// The reload mod's charges make the next two reloads three times as quick; the third shot takes
// the last charge and reloads in full.
ShotReload reloadAfterShot(float tankReloadTime, float rldMul, int reloadSpecial);

// The reward the player earns for each hit, also when a shield stops it.
int hitReward(int damage);

// How long the gun's waits are, in seconds of game time.
namespace timing {
inline constexpr float startDelay = 1.0f;     // a new gun stays silent and unloaded-looking
inline constexpr float laserBeam = 5.0f;      // the beam runs
inline constexpr float laserRecharge = 10.0f; // the special button stays off after the beam
inline constexpr float lastChargeButton = 1.0f; // after the reload mod's last charge
inline constexpr float tick = 0.1f;           // the countdown step of the fire and special buttons
inline constexpr int reloadCharges = 3;
} // namespace timing

// The player's side of the laser and reload mods: the gun's own state and the battle controls.
struct GunMods {
    int equipped = 0;           // mod kind taken into battle; only 1 (laser) and 3 (reload) are the gun's
    std::array<int, 4> stock{}; // stock of kind k at k - 1
    bool inputSpecial = false;  // the special control is held
    bool showSpecial = true;    // the special button is on
    bool showFire = false;      // the fire button is on
    int reloadSpecial = 0;      // fast reloads left
    bool laserpresent = false;  // a beam is running
    float specialNum = 0;       // the number on the switched-off special button
};

enum class GunModStarted { None, Laser, Reload };

// Starts the equipped laser or reload when the special control asks for it and the button is on.
// Uses up one of the stock and unequips the kind when it was the last. The caller makes the beam
// and runs the timers.
GunModStarted startGunMod(GunMods& m);
// The beam is over: the fire button comes back, the special button waits out the recharge.
void endLaser(GunMods& m);
// One step of the special button's countdown; true when it has run out (the button is back
// while a mod is equipped).
bool specialTimerStep(GunMods& m);
// A second after the reload mod's last charge: the button is back while a mod is equipped.
void resetShowSpecial(GunMods& m);
// One step of the fire button's reload countdown; true when it has run out.
bool reloadTimerStep(float& inFireNum);

// The target HUD: a marker on the locked enemy and its health bar below the player's own.
struct TargetHud {
    bool markerShown = false; // false while the target is behind the camera
    engine::Rect marker;
    engine::Rect back, fill;
    engine::Color backColor, fillColor;
};
// screen is the target's point on the screen (pixels, origin bottom left; z the distance in
// front of the camera); W, H the screen size; siz a tenth of the screen height.
TargetHud targetHud(engine::Vec3 screen, int W, int H, int siz, int playerTeam, int health, int maxHP);

} // namespace gun
