/*
 * Carries a vehicle from its derived numbers through hits to its death, and runs the shield and
 * repair mods for the player's vehicle. The decisions come from the plain rule functions; the code
 * here copies state into their structs, writes the result back and adds effects and timers. Part
 * of the mod state lives in Zolt, shared with the battle controls. fixedUpdate() starts a mod and
 * timers finish it: killshield() then restoreshield() for the shield, moveagain() and
 * specialTimerHUD() for the repair.
 */
#include "vehicles/vehicle_stats.hpp"

#include "battle/game_mode_manager.hpp"
#include "battle/spawn_manager.hpp"
#include "battle/spawn_rules.hpp"
#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/vehicle_rules.hpp"

vehicle_stats::vehicle_stats()
{
    // These five are the methods that the timers below run.
    ZOLT_CALLABLE(killshield);
    ZOLT_CALLABLE(restoreshield);
    ZOLT_CALLABLE(moveagain);
    ZOLT_CALLABLE(shieldTimerHUD);
    ZOLT_CALLABLE(specialTimerHUD);
}

bool vehicle_stats::isPlayerVehicle() const { return gameObject().compareTag("player"); }

void vehicle_stats::start()
{
    // The model's health goes in and the final value replaces it, so this must run once per
    // vehicle: for a tank of unknown tier with HPMul 2, 100 becomes 200, and a second run would
    // make it 400.
    const VehicleNumbers n = deriveVehicleNumbers({vehicleTank, vehicleTierCode, HPMul, DMGMul, health});
    health = n.health;
    maxHP = n.maxHP;
    damage = n.damage;
    turnCameraRig();
}

// A new player vehicle starts with the battle camera looking along its heading.
void vehicle_stats::turnCameraRig()
{
    if (!isPlayerVehicle()) return;
    auto* cam = engine::Camera::mainIn(scene());
    if (!cam || cam->gameObject().name() == "MenuCamera") return;
    // Only the yaw is taken over, so the rig stays level when the vehicle stands on a slope.
    if (auto* rig = scene().findWithTag("GameController"))
        rig->setEulerAngles({0, gameObject().eulerAngles().y, 0});
}

void vehicle_stats::applyDamage(int dmg)
{
    const HitResult r = applyHit({health, shieldStat, m_dead}, dmg);
    health = r.health;
    if (r.dies) Die();
}

void vehicle_stats::applyDamage(int dmg, const vehicle_stats* from)
{
    // Die() reads the shooter while the hit is being applied. The pointer is cleared right after,
    // so it is not kept beyond the shooter's life or credited with a later hit.
    m_hitBy = from;
    applyDamage(dmg);
    m_hitBy = nullptr;
}

namespace {
TallyKey tallyKeyOf(const vehicle_stats* v)
{
    // A death with no known shooter is tallied under a default key.
    if (!v) return {};
    return {v->vehicleTeam, v->prefabFolder, v->gameObject().compareTag("player")};
}
} // namespace

void vehicle_stats::Die()
{
    if (m_dead) return;
    // Set before scoring and respawning, so that a second call returns at once and the death
    // counts once. It also stops fixedUpdate() from starting mods until the object is gone.
    m_dead = true;
    health = 0;
    engine::GameObject* rig = scene().findWithTag("GameController");
    if (!rig) rig = scene().find("Camera_unit");
    if (rig) {
        if (auto* match = rig->getComponent<game_mode_manager>()) {
            match->countDeath(vehicleTeam);
            match->tally.died(tallyKeyOf(this), tallyKeyOf(m_hitBy));
            // The point goes to the other side: a death in team 1 scores for team 2, any other for
            // team 1.
            if (match->gameMode == "TDM") match->TeamScore(vehicleTeam == 1 ? 2 : 1, 1);
        }
        if (auto* spawns = rig->getComponent<spawn_manager>())
            spawns->respawn(prefabFolder, vehicleTeam, modelNameOf(gameObject().name()));
    }
    if (isPlayerVehicle()) Zolt::isPlayerAlive = false;
    engine().resources().instantiate("prefabs/death", gameObject().position(), engine::Quat(1, 0, 0, 0));
    // Comes last because the steps above still read this vehicle's name, team and position.
    scene().destroy(&gameObject());
}

// --- the shield and repair mods of the player's vehicle ------------------------------------

ModState vehicle_stats::readMods() const
{
    ModState s;
    s.shieldStat = shieldStat;
    s.health = health;
    s.maxHP = maxHP;
    s.equipped = Zolt::playerSpecialEquipped;
    s.stock = Zolt::playerSpecialInventory;
    s.inputSpecial = Zolt::InputSpecial;
    s.showSpecial = Zolt::InputShowSpecial;
    s.canMove = Zolt::InputCanMove;
    s.specialNum = Zolt::inSpecialNum;
    return s;
}

// Leaves out maxHP and the special input, which the mod rules read but do not change.
void vehicle_stats::writeMods(const ModState& s)
{
    shieldStat = s.shieldStat;
    health = s.health;
    Zolt::playerSpecialEquipped = s.equipped;
    Zolt::playerSpecialInventory = s.stock;
    Zolt::InputShowSpecial = s.showSpecial;
    Zolt::InputCanMove = s.canMove;
    Zolt::inSpecialNum = s.specialNum;
}

void vehicle_stats::showShields(bool on)
{
    for (auto* fx : gameObject().getComponentsInChildren<FX_shield>()) {
        if (on) fx->ActivateSHields();
        else fx->DeactivateSHields();
    }
}

void vehicle_stats::fixedUpdate()
{
    if (!isPlayerVehicle() || m_dead) return;
    const ModState before = readMods();
    ModState s = before;
    const ModStarted started = startMod(s);
    if (started == ModStarted::None) return;
    writeMods(s);
    if (started == ModStarted::Shield) {
        showShields(true);
        invoke(&vehicle_stats::killshield, mod_timing::shieldUp);
        // A countdown still running would tick beside the new one and take 0.2 off the number each
        // 0.1 s.
        cancelInvoke(&vehicle_stats::shieldTimerHUD);
        invokeRepeating(&vehicle_stats::shieldTimerHUD, mod_timing::tick, mod_timing::tick);
        if (auto* cam = engine::Camera::mainIn(scene()); cam && cam->gameObject().parent()) {
            auto* source = cam->gameObject().parent()->getComponent<engine::AudioSource>();
            if (source) source->playOneShot(engine().resources().clip("sfx/shield"));
        }
    } else {
        engine().resources().instantiate("prefabs/respawn", gameObject().position(),
                                         engine::eulerToQuat({-90, 0, 0}));
        cancelInvoke(&vehicle_stats::specialTimerHUD);
        invokeRepeating(&vehicle_stats::specialTimerHUD, mod_timing::tick, mod_timing::tick);
        // The vehicle may drive again after 4 s, while the button stays off until its own 10 s
        // countdown ends.
        invoke(&vehicle_stats::moveagain, mod_timing::repairHold);
    }
}

void vehicle_stats::killshield()
{
    ModState s = readMods();
    killShield(s);
    writeMods(s);
    // The recharge is timed from here, so the shield is ready again about 12 s after it was
    // raised.
    invoke(&vehicle_stats::restoreshield, mod_timing::shieldRecharge);
    // The old countdown may have a step left from rounding; the new one starts from the 7 that
    // killShield() has just set.
    cancelInvoke(&vehicle_stats::shieldTimerHUD);
    invokeRepeating(&vehicle_stats::shieldTimerHUD, mod_timing::tick, mod_timing::tick);
    showShields(false);
}

void vehicle_stats::restoreshield()
{
    ModState s = readMods();
    restoreShield(s);
    writeMods(s);
}

void vehicle_stats::shieldTimerHUD()
{
    ModState s = readMods();
    // Running out only ends the ticking here; the button comes back through restoreshield().
    if (shieldTimerStep(s)) cancelInvoke(&vehicle_stats::shieldTimerHUD);
    writeMods(s);
}

void vehicle_stats::specialTimerHUD()
{
    ModState s = readMods();
    // Unlike the shield's countdown, this step itself switches the button back on when it runs
    // out.
    if (specialTimerStep(s)) cancelInvoke(&vehicle_stats::specialTimerHUD);
    writeMods(s);
}

void vehicle_stats::moveagain() { Zolt::InputCanMove = true; }

void vehicle_stats::describe(engine::FieldTable& f)
{
    // The strings are the names by which the fields are known outside the code. The death flag and
    // the current shooter are left out, being state of the running battle.
    f.field("health", &vehicle_stats::health)
        .field("maxHP", &vehicle_stats::maxHP)
        .field("damage", &vehicle_stats::damage)
        .field("vehicleTierCode", &vehicle_stats::vehicleTierCode)
        .field("prefabFolder", &vehicle_stats::prefabFolder)
        .field("vehicleTeam", &vehicle_stats::vehicleTeam)
        .field("vehicleTank", &vehicle_stats::vehicleTank)
        .field("HPMul", &vehicle_stats::HPMul)
        .field("DMGMul", &vehicle_stats::DMGMul)
        .field("SPDMul", &vehicle_stats::SPDMul)
        .field("RLDMul", &vehicle_stats::RLDMul)
        .field("GunSoundID", &vehicle_stats::GunSoundID)
        .field("shieldStat", &vehicle_stats::shieldStat);
}
