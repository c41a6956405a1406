#pragma once
// What the player's guns have in common: the tank's turret gun and the guns of the hover and the
// walker lock on to an enemy in a narrow cone in front of them with a clear line of sight, hit it
// at once when fire is held and the gun is loaded, reload (faster with the reload mod), run the
// laser mod and draw a marker on the locked enemy with its health bar. The player only turns the
// camera and holds fire. Each gun says where it aims from, where its muzzle is and whether it is
// the vehicle's main gun; the rest is here.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"

namespace engine {
class GameObject;
class Texture;
struct AudioClip;
} // namespace engine
class vehicle_stats;
namespace gun {
struct GunMods;
}

class PlayerGun : public engine::Component {
public:
    engine::ObjectHandle target; // the locked enemy vehicle (its root), none while nothing is locked
    bool ready = false;          // the start delay is over
    std::shared_ptr<engine::AudioClip> fireSnd;
    std::shared_ptr<engine::AudioClip> targSndf;
    bool targSnd = true;         // the lock-on sound may play: nothing was locked in the last frame
    bool readyToFire = true;     // loaded
    int reloadSpecial = 0;       // fast reloads left of the reload mod
    bool laserpresent = false;   // a laser beam is running
    float gunPrecision = 0.6f;   // tolerance of the lock-on cone, in world units
    int siz = 0;                 // a tenth of the screen height, the unit of the target HUD

    // A second after the vehicle appears: the sounds are loaded and the fire button comes up.
    void getReadyToStart();
    // The reload is over.
    void getReady();
    // The fire button's countdown, every 0.1 s while reloading.
    void reloadTimerHUD();
    // The laser beam's 5 s are over; the special button waits out the recharge.
    void endlaser();
    // The special button's countdown, every 0.1 s while the laser runs and recharges.
    void specialTimerHUD();
    // A second after the reload mod's last charge: the special button comes back.
    void resetShowSpecial();
    // Chooses the target anew: the nearest enemy in the cone with a clear line of sight.
    void getEnemyTarget();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI() override;

protected:
    explicit PlayerGun(float precision);

    // The point whose position and forward axis serve the cone test and shots without a target.
    virtual engine::GameObject* aimPoint() const = 0;
    // Where tracers, the muzzle flash and the laser start.
    virtual engine::GameObject* muzzle() const = 0;
    // Where the line-of-sight rays start.
    virtual engine::Vec3 sightOrigin() const = 0;
    // The point whose nearest candidate wins.
    virtual engine::Vec3 nearestFrom() const = 0;
    // Only the main gun chooses targets, deals damage, reloads, runs the mods and draws the HUD.
    virtual bool mainGun() const { return true; }

    // Frame steps shared by every gun.
    void pointLaser();
    void lockOnSound();
    // Fire is held and the game is running (a held key does nothing while the game stands still).
    bool fireHeld() const;
    // The muzzle side of a shot: a tracer of this width from the muzzle and the flash; the tracer
    // or nullptr.
    engine::GameObject* shotEffects(float tracerWidth);
    // The main gun's shot after its effects: camera kick, sound, damage and reward, where the shot
    // lands, and the reload.
    void mainShot(engine::GameObject* tracer);
    // Where a shot lands: the target, else straight ahead; the tracer ends there.
    void landShot(engine::GameObject* tracer);
    void playOnCamera(const std::shared_ptr<engine::AudioClip>& clip, float volume);

private:
    gun::GunMods readMods() const;
    void writeMods(const gun::GunMods& m);
    void restartSpecialTimer();
    void drawTargetHud(vehicle_stats& enemy);

    engine::GUIStyle m_markerStyle, m_barStyle;
    std::shared_ptr<engine::Texture> m_barBack, m_barFill;
};
