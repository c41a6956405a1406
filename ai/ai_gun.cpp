/*
 * Runs a bot gun from target search to shot, for both vehicle kinds. Each frame update picks the
 * target and tells the driver when one appears or is lost; each physics step turns the gun and,
 * while the aim holds on that target, keeps one delayed triggerPressed pending. The shot clears
 * readyToFire and getReady sets it again after the reload, so the reaction time begins anew for
 * every shot. update looks for no target until getReadyToStart has run, one second after start.
 */
#include "ai/ai_gun.hpp"

#include "ai/ai_movement.hpp"
#include "ai/ai_rules.hpp"
#include "ai/ai_sight.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

ai_gun::ai_gun()
{
    ZOLT_CALLABLE(getReadyToStart);
    ZOLT_CALLABLE(triggerPressed);
    ZOLT_CALLABLE(getReady);
}

namespace {

// The nearest T on the gun's object or above it, looked for first on the object that held it last.
template <class T> T* heldAbove(const engine::GameObject& gun, engine::ObjectHandle& holder)
{
    // The remembered object is asked for the component each time; if either is gone, the walk up
    // from the gun starts over and stores the new holder.
    if (const engine::GameObject* o = holder.get())
        if (T* t = o->getComponent<T>()) return t;
    for (const engine::GameObject* o = &gun; o; o = o->parent())
        if (T* t = o->getComponent<T>()) {
            holder = engine::ObjectHandle(o);
            return t;
        }
    return nullptr;
}

} // namespace

vehicle_stats* ai_gun::ownStats() const { return heldAbove<vehicle_stats>(gameObject(), m_statsHolder); }

ai_movement* ai_gun::movement() const { return heldAbove<ai_movement>(gameObject(), m_movementHolder); }

void ai_gun::start()
{
    // The difficulty is read once; each gun draws its own reaction time from its bot's stream.
    const ai::GunTuning t = ai::gunTuning(Zolt::game_diff, hover());
    auto* m = movement();
    // A gun with no driver above it draws from the stream of bot 0.
    engine::RandomStream& rnd = m ? m->random() : engine().random(engine::stream::bot(0));
    TimeToFire = rnd.range(t.reactionMin, t.reactionMax);
    // Only a hover takes its tolerance from the difficulty here; otherwise gunPrecision keeps the
    // value it already had.
    if (hover()) gunPrecision = t.tolerance;
    invoke(&ai_gun::getReadyToStart, 1.0f);
}

void ai_gun::getReadyToStart()
{
    const auto* stats = ownStats();
    fireSnd = engine().resources().clip("sfx/guns/" + std::to_string(stats ? stats->GunSoundID : 1));
    m_source = gameObject().addComponent<engine::AudioSource>();
    if (m_source) m_source->setDistanceRolloff(true, 50.0f);
    ready = true;
}

void ai_gun::getEnemyTarget()
{
    target.reset();
    const auto* stats = ownStats();
    engine::GameObject* look = muzzle();
    if (!stats || !look) return;
    target = ai::enemyTarget(scene(), stats->vehicleTeam, look->position(), gunPosition(), &stats->gameObject());
}

void ai_gun::update()
{
    if (!ready) return;
    getEnemyTarget();
    auto* m = movement();
    // hastarget remembers the last frame, so the driver hears only of changes between none and
    // some; a switch straight from one enemy to another goes unannounced.
    if (target && !hastarget) {
        if (m) m->newTargetResponse();
        hastarget = true;
    } else if (!target && hastarget) {
        if (m) m->targetLostResponse();
        hastarget = false;
    }
}

void ai_gun::fixedUpdate()
{
    turn();
    const engine::GameObject* t = target.get();
    engine::GameObject* from = muzzle();
    if (!t || !from) return;
    // The aim must hold through the whole reaction time: one step off target starts it again.
    if (ai::aimHolds(from->forward(), t->position() - from->position(), gunPrecision) && readyToFire) {
        // The check for a pending call keeps later steps from queuing more shots while the first
        // still counts down.
        if (!isInvoking(&ai_gun::triggerPressed)) invoke(&ai_gun::triggerPressed, TimeToFire);
    } else if (isInvoking(&ai_gun::triggerPressed)) {
        cancelInvoke(&ai_gun::triggerPressed);
    }
}

void ai_gun::triggerPressed()
{
    engine::GameObject* t = target.get();
    engine::GameObject* from = muzzle();
    auto* stats = ownStats();
    // Time has passed since the call was set, so target, muzzle and stats are looked up again and
    // the shot is dropped if one is missing.
    if (!t || !readyToFire || !from || !stats) return;

    if (auto* hit = t->getComponent<vehicle_stats>()) hit->applyDamage(stats->damage, stats);

    auto& res = engine().resources();
    const engine::Vec3 start = from->position(), end = t->position();
    if (engine::GameObject* tracer = res.instantiate("prefabs/gunTracer", start, engine::Quat(1, 0, 0, 0))) {
        if (auto* line = tracer->getComponentInChildren<engine::LineRenderer>()) {
            line->setUseWorldSpace(true);
            line->setPositionCount(2);
            line->setPosition(0, start);
            line->setPosition(1, end);
            line->setWidth(0.5f);
        }
    }
    res.instantiate("prefabs/gunFire", start, from->rotation());
    res.instantiate("prefabs/explosion", end, engine::Quat(1, 0, 0, 0));

    readyToFire = false;
    invoke(&ai_gun::getReady, Zolt::tank_reloadTime * stats->RLDMul);
    if (m_source && fireSnd) m_source->playOneShot(fireSnd, 1.0f);
}

void ai_gun::getReady() { readyToFire = true; }
