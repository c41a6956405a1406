// The player's guns: start, lock-on, shot, reload, the laser and reload mods, the target HUD.
#include "vehicles/player_gun.hpp"

#include <string>
#include <vector>

#include "controls/camera_rules.hpp"
#include "controls/camera_shake.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"
#include "vehicles/gun_effects.hpp"
#include "vehicles/gun_links.hpp"
#include "vehicles/gun_rules.hpp"
#include "vehicles/gun_sight.hpp"
#include "vehicles/vehicle_stats.hpp"

// The six methods registered here are the ones this class runs through invoke and invokeRepeating.
PlayerGun::PlayerGun(float precision) : gunPrecision(precision)
{
    ZOLT_CALLABLE(getReadyToStart);
    ZOLT_CALLABLE(getReady);
    ZOLT_CALLABLE(reloadTimerHUD);
    ZOLT_CALLABLE(endlaser);
    ZOLT_CALLABLE(specialTimerHUD);
    ZOLT_CALLABLE(resetShowSpecial);
}

void PlayerGun::awake()
{
    siz = engine().screenHeight() / 10;
    // Both bar textures are made once and only refilled with the team's colours at each draw.
    m_barBack = engine::Texture::solid({0, 0, 0, 1});
    m_barFill = engine::Texture::solid({0, 0, 0, 1});
}

void PlayerGun::start()
{
    auto* cam = engine::Camera::mainIn(scene());
    // In the showroom the gun is only looked at.
    if (cam && cam->gameObject().name() == "MenuCamera") {
        // Returning here also leaves getReadyToStart unscheduled, so ready stays false and the
        // fire button is not raised by this gun.
        setEnabled(false);
        return;
    }
    invoke(&PlayerGun::getReadyToStart, gun::timing::startDelay);
}

void PlayerGun::getReadyToStart()
{
    auto& res = engine().resources();
    targSndf = res.clip("sfx/targetted");
    const vehicle_stats* own = gun::ownStats(gameObject());
    // GunSoundID 3 loads "sfx/guns/3"; a gun with no vehicle above it uses sound 1.
    fireSnd = res.clip("sfx/guns/" + std::to_string(own ? own->GunSoundID : 1));
    ready = true;
    Zolt::InputShowFire = true;
}

// --- target choice -------------------------------------------------------------------------

void PlayerGun::getEnemyTarget()
{
    // Cleared first, so every early return below leaves the gun without a target and not with last
    // frame's.
    target.reset();
    const vehicle_stats* own = gun::ownStats(gameObject());
    engine::GameObject* aim = aimPoint();
    if (!own || !aim) return;
    // The gun looks every frame: the lists are kept from one look to the next.
    static thread_local std::vector<engine::GameObject*> bots;
    // Both lists are shared by all player guns on the thread and refilled at each look, so their
    // contents count only within this call. Entry i of positions belongs to entry i of bots; the
    // view test and the final pick rely on that.
    static thread_local std::vector<engine::Vec3> positions;
    gun::enemyBots(scene(), own->vehicleTeam, bots);
    if (bots.empty()) return;
    positions.clear();
    for (auto* b : bots) positions.push_back(b->position());
    // Three points take part: the cone opens at the aim point, the view ray starts at sightOrigin,
    // and distance is measured from nearestFrom.
    const gun::LockOnSight sight{aim->position(), aim->forward(), gunPrecision, nearestFrom()};
    const engine::Vec3 eye = sightOrigin();
    const int pick = gun::chooseLockOn(positions, sight, [&](size_t i) { return gun::clearLineOfSight(eye, *bots[i]); });
    if (pick >= 0) target = bots[size_t(pick)];
}

void PlayerGun::pointLaser()
{
    if (!laserpresent) return;
    engine::GameObject* m = muzzle();
    // The beam is looked up under the muzzle, where fixedUpdate attached it. An empty target is
    // passed on too, which releases the beam from its last enemy.
    if (auto* beam = m ? m->getComponentInChildren<LaserBeam>() : nullptr) beam->setTarget(target);
}

// Sounds once per lock: targSnd goes off with the sound and is set again only by a call that finds
// no target. Switching straight from one enemy to another is therefore silent.
void PlayerGun::lockOnSound()
{
    if (target && targSnd) {
        playOnCamera(targSndf, 1.0f);
        targSnd = false;
    } else if (!target && !targSnd) {
        targSnd = true;
    }
}

void PlayerGun::playOnCamera(const std::shared_ptr<engine::AudioClip>& clip, float volume)
{
    auto* cam = engine::Camera::mainIn(scene());
    // A missing camera, clip or audio source only means silence; the shot itself goes on.
    if (!cam || !clip) return;
    if (auto* source = cam->gameObject().getComponent<engine::AudioSource>()) source->playOneShot(clip, volume);
}

bool PlayerGun::fireHeld() const { return Zolt::InputFire && engine().time().timeScale > 0; }

// --- the shot ------------------------------------------------------------------------------

engine::GameObject* PlayerGun::shotEffects(float tracerWidth)
{
    auto& res = engine().resources();
    engine::GameObject* m = muzzle();
    // Without a muzzle there is neither tracer nor flash, and landShot can still take the nullptr.
    if (!m) return nullptr;
    engine::GameObject* tracer = gun::makeTracer(res, tracerWidth, m->position());
    gun::muzzleFlash(res, *m);
    return tracer;
}

void PlayerGun::landShot(engine::GameObject* tracer)
{
    auto& res = engine().resources();
    // A locked shot ends at the vehicle's own position without a new ray, since the view was
    // tested when the target was chosen.
    if (engine::GameObject* t = target.get()) {
        gun::endTracer(tracer, t->position());
        gun::explosion(res, t->position());
        return;
    }
    engine::GameObject* aim = aimPoint();
    if (!aim) return;
    const gun::FreeShot shot = gun::shootAhead(aim->position(), aim->forward());
    gun::endTracer(tracer, shot.end);
    if (shot.explode) gun::explosion(res, shot.end);
}

// The hit is settled here, with no projectile in flight; the tracer only shows it. A gun with no
// vehicle above it deals 0 damage and reloads with a factor of 1.
void PlayerGun::mainShot(engine::GameObject* tracer)
{
    vehicle_stats* own = gun::ownStats(gameObject());
    const int damage = own ? own->damage : 0;
    if (auto* cam = engine::Camera::mainIn(scene())) {
        if (auto* shake = cam->gameObject().getComponent<camera_shake>()) {
            const camera::GunShake kick = camera::gunShakeFor(float(damage));
            shake->shakeSides(kick.sides);
            shake->setVerticalRot(kick.pitch);
        }
    }
    playOnCamera(fireSnd, 1.0f);
    if (engine::GameObject* t = target.get()) {
        if (auto* enemy = t->getComponent<vehicle_stats>()) enemy->applyDamage(damage, own);
        // Paid from the gun's damage and not from the health lost: 50 damage pays 10 even on an
        // enemy with 5 health left.
        Zolt::playerRewarded(gun::hitReward(damage));
    }
    landShot(tracer);

    readyToFire = false;
    Zolt::InputShowFire = false;
    const gun::ShotReload r =
        gun::reloadAfterShot(Zolt::tank_reloadTime, own ? own->RLDMul : 1.0f, reloadSpecial);
    reloadSpecial = r.reloadSpecial;
    // Written only when a charge was used, since the laser's countdown shares this number and a
    // plain shot must not overwrite it.
    if (r.usedCharge) Zolt::inSpecialNum = float(reloadSpecial);
    if (r.lastCharge) invoke(&PlayerGun::resetShowSpecial, gun::timing::lastChargeButton);
    // This timer alone loads the gun again; inFireNum and its repeating step only feed the
    // button's number.
    invoke(&PlayerGun::getReady, r.time);
    Zolt::inFireNum = r.time;
    // A countdown left from the previous reload would run beside the new one and take off two
    // steps at a time.
    cancelInvoke(&PlayerGun::reloadTimerHUD);
    invokeRepeating(&PlayerGun::reloadTimerHUD, gun::timing::tick, gun::timing::tick);
}

void PlayerGun::getReady()
{
    readyToFire = true;
    Zolt::InputShowFire = true;
}

void PlayerGun::reloadTimerHUD()
{
    if (gun::reloadTimerStep(Zolt::inFireNum)) cancelInvoke(&PlayerGun::reloadTimerHUD);
}

// --- the laser and reload mods -------------------------------------------------------------

gun::GunMods PlayerGun::readMods() const
{
    // The mod rules work on this snapshot of the battle controls and the gun's own state. Callers
    // read, apply one rule and write back within the same call, so a snapshot must not be kept for
    // later: its writeback would undo newer changes.
    gun::GunMods m;
    m.equipped = Zolt::playerSpecialEquipped;
    m.stock = Zolt::playerSpecialInventory;
    m.inputSpecial = Zolt::InputSpecial;
    m.showSpecial = Zolt::InputShowSpecial;
    m.showFire = Zolt::InputShowFire;
    m.reloadSpecial = reloadSpecial;
    m.laserpresent = laserpresent;
    m.specialNum = Zolt::inSpecialNum;
    return m;
}

// Copies back everything but inputSpecial, which the rules only read.
void PlayerGun::writeMods(const gun::GunMods& m)
{
    Zolt::playerSpecialEquipped = m.equipped;
    Zolt::playerSpecialInventory = m.stock;
    Zolt::InputShowSpecial = m.showSpecial;
    Zolt::InputShowFire = m.showFire;
    reloadSpecial = m.reloadSpecial;
    laserpresent = m.laserpresent;
    Zolt::inSpecialNum = m.specialNum;
}

void PlayerGun::restartSpecialTimer()
{
    // Called at the beam's start and again at its end, so the countdown from 5 is dropped before
    // the one from 10 begins and the two never run together.
    cancelInvoke(&PlayerGun::specialTimerHUD);
    invokeRepeating(&PlayerGun::specialTimerHUD, gun::timing::tick, gun::timing::tick);
}

void PlayerGun::fixedUpdate()
{
    const engine::GameObject* parent = gameObject().parent();
    // Only a main gun whose direct parent is tagged "player" starts mods; deeper nesting under the
    // vehicle does not count.
    if (!mainGun() || !parent || !parent->compareTag("player")) return;
    gun::GunMods m = readMods();
    const gun::GunModStarted started = gun::startGunMod(m);
    // On None the rule has changed nothing, so there is nothing to write back.
    if (started == gun::GunModStarted::None) return;
    writeMods(m);
    // The reload mod needs no timer here: its charges are used up shot by shot in mainShot.
    if (started != gun::GunModStarted::Laser) return;
    // The beam rides on the muzzle and turns with it.
    if (engine::GameObject* at = muzzle())
        engine().resources().instantiate("prefabs/laser", engine::Vec3(0), engine::Quat(1, 0, 0, 0), at);
    restartSpecialTimer();
    // The beam's end hangs on this timer and not on the countdown shown on the button.
    invoke(&PlayerGun::endlaser, gun::timing::laserBeam);
}

void PlayerGun::endlaser()
{
    // Read afresh, because stock, charges and buttons may have changed during the beam.
    gun::GunMods m = readMods();
    gun::endLaser(m);
    writeMods(m);
    restartSpecialTimer();
}

void PlayerGun::specialTimerHUD()
{
    gun::GunMods m = readMods();
    if (gun::specialTimerStep(m)) cancelInvoke(&PlayerGun::specialTimerHUD);
    // Written on the last step too, as that is the one that can bring the button back.
    writeMods(m);
}

void PlayerGun::resetShowSpecial()
{
    gun::GunMods m = readMods();
    gun::resetShowSpecial(m);
    writeMods(m);
}

// --- the target HUD ------------------------------------------------------------------------

void PlayerGun::onGUI()
{
    // The pause menu and the VICTORY or DEFEAT banner stand where the target usually is: the marker
    // and its bar would cover them.
    if (!mainGun() || !Zolt::InputShowPause || !Zolt::isPlayerAlive) return;
    engine::GameObject* t = target.get();
    auto* enemy = t ? t->getComponent<vehicle_stats>() : nullptr;
    if (enemy) drawTargetHud(*enemy);
}

void PlayerGun::drawTargetHud(vehicle_stats& enemy)
{
    auto& gui = engine().gui();
    auto* cam = engine::Camera::mainIn(scene());
    const int W = engine().screenWidth(), H = engine().screenHeight();
    siz = H / 10; // follows a window resized mid-battle
    const int team = battleTeam(Zolt::playerTeam);
    // With no camera, z is -1, which targetHud treats as behind the view: the marker is hidden and
    // the bar still drawn.
    const engine::Vec3 screen = cam ? cam->worldToScreenPoint(enemy.gameObject().position()) : engine::Vec3(0, 0, -1);
    const gun::TargetHud hud = gun::targetHud(screen, W, H, siz, team, enemy.health, enemy.maxHP);

    m_markerStyle = gui.defaultButton();
    m_markerStyle.borderLeft = m_markerStyle.borderRight = m_markerStyle.borderTop = m_markerStyle.borderBottom = 0;
    // The image follows the player's team number: team 1 loads "gui/targetted1".
    m_markerStyle.background = engine().resources().texture("gui/targetted" + std::to_string(team));
    // A marker behind the camera would show mirrored on the screen: only the bar is drawn then.
    if (hud.markerShown) gui.label(hud.marker, "", m_markerStyle);

    m_barStyle = gui.defaultBox();
    m_barStyle.borderLeft = m_barStyle.borderRight = m_barStyle.borderTop = m_barStyle.borderBottom = 0;
    // Both boxes share one style whose background is swapped between the calls. The back is drawn
    // first so that the fill lies on top of it.
    m_barBack->fill(hud.backColor);
    m_barStyle.background = m_barBack;
    gui.box(hud.back, "", m_barStyle);
    m_barFill->fill(hud.fillColor);
    m_barStyle.background = m_barFill;
    gui.box(hud.fill, "", m_barStyle);
}
