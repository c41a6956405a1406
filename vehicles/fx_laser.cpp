/*
 * Runs the beam on three clocks: start darkens it and schedules both the switch-on and the
 * removal, update re-aims it every frame, and fixedUpdate does the burning. Aiming ignores lasing,
 * so the line already points the right way when enablebeams shows it. Damage needs both lasing and
 * a live target.
 */
#include "vehicles/fx_laser.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "vehicles/fx_rules.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

constexpr float kReach = 999.0f;

} // namespace

FX_laser::FX_laser() { ZOLT_CALLABLE(enablebeams); }

void FX_laser::start()
{
    disablebeams();
    invoke(&FX_laser::enablebeams, 1.0f);
    scene().destroy(&gameObject(), 5.0f);
}

void FX_laser::enablebeams()
{
    lasing = true;
    for (auto* beam : gameObject().getComponentsInChildren<engine::LineRenderer>()) beam->setEnabled(true);
    // The impact burns only while the beam does.
    if (engine::GameObject* impact = gameObject().child(0))
        for (auto* sparks : impact->getComponentsInChildren<engine::ParticleSystem>()) sparks->play();
}

// Leaves lasing as it is: called during the burn, this would hide the beam while the damage goes
// on.
void FX_laser::disablebeams()
{
    for (auto* beam : gameObject().getComponentsInChildren<engine::LineRenderer>()) beam->setEnabled(false);
    if (engine::GameObject* impact = gameObject().child(0))
        for (auto* sparks : impact->getComponentsInChildren<engine::ParticleSystem>()) sparks->stop();
}

void FX_laser::setiniposLaser()
{
    const engine::Vec3 p = gameObject().position();
    for (auto* beam : gameObject().getComponentsInChildren<engine::LineRenderer>()) beam->setPosition(0, p);
}

void FX_laser::setendposLaser(engine::Vec3 endPoint)
{
    for (auto* beam : gameObject().getComponentsInChildren<engine::LineRenderer>()) beam->setPosition(1, endPoint);
    if (engine::GameObject* impact = gameObject().child(0)) impact->setPosition(endPoint);
}

void FX_laser::update()
{
    setiniposLaser();
    if (engine::GameObject* t = target.get()) {
        setendposLaser(t->position());
        return;
    }
    const engine::Vec3 from = gameObject().position();
    const engine::Vec3 dir = gameObject().forward();
    // Without a live target the ray only decides where the drawn beam ends, and whatever it hits
    // takes no damage. A miss ends the beam 999 units ahead.
    const auto hit = engine::raycast(from, dir, kReach);
    setendposLaser(hit ? hit->point : from + dir * kReach);
}

void FX_laser::fixedUpdate()
{
    if (!lasing) return;
    // The stats are looked up on the target object itself, not on its children. A target without
    // them loses nothing, yet the reward below is still paid.
    engine::GameObject* t = target.get();
    if (!t) return;
    // The beam rides on its vehicle's muzzle: that vehicle is the one that burns.
    if (auto* stats = t->getComponent<vehicle_stats>())
        stats->applyDamage(laserDamage(stats->maxHP), gameObject().getComponentInParent<vehicle_stats>());
    // The reward counts also when a shield stops the burn.
    Zolt::playerRewarded(1);
}

void FX_laser::describe(engine::FieldTable& f)
{
    f.field("target", &FX_laser::target).field("lasing", &FX_laser::lasing);
}
