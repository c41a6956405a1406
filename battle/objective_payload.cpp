/*
 * Moves the reactor towards targetPos while red owns it, against a clock that scores for blue when
 * it runs out. Contacts are gathered in onTriggerStay, lateUpdate turns them into ownership and
 * aims the beam, and fixedUpdate does the moving. canMove goes false once either side has won,
 * which stops the reactor for good.
 */
#include "battle/objective_payload.hpp"

#include <glm/geometric.hpp>

#include "battle/game_mode_manager.hpp"
#include "battle/objective_rules.hpp"
#include "battle/vehicle_contact.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {
// A place far below the map, so that a contact on the field is nearer to the beam's source and
// replaces it.
const engine::Vec3 kNoneNear{0, -1000, 0};

engine::Vec3 childPosition(const engine::GameObject& o, size_t i)
{
    // Falls back to the object's own position when it has no such child.
    const engine::GameObject* c = o.child(i);
    return c ? c->position() : o.position();
}
} // namespace

Objective_payload::Objective_payload()
{
    ZOLT_CALLABLE(timeTick);
}

void Objective_payload::start()
{
    // Measured before any movement, because both the step length and the progress are relative to
    // the full track.
    distanceTotal = glm::distance(gameObject().position(), targetPos);
    timeLeft = pushTimeLimit(Zolt::gameScoreTarget);
    movDir = pushStep(movDir, Zolt::gameScoreTarget);
    invokeRepeating(&Objective_payload::timeTick, 8, 1);
    // Runs once right away so that the clock has a value to show; the repeating ticks begin 8
    // seconds later.
    timeTick();
}

void Objective_payload::timeTick()
{
    const ClockTick c = clockTick(timeLeft);
    timeLeft = c.timeLeft;
    showMinutesLeft = c.minutes;
    showSecsLeft = c.seconds;
    if (c.defendersWin) {
        scoreFor(2);
        canMove = false;
    }
}

void Objective_payload::onTriggerStay(engine::Collider& other)
{
    vehicle_stats* v = vehicleInPlayOf(other);
    if (!v) return;
    // Only red contacts are counted and can draw the beam. Other vehicles still set check, so the
    // ownership rule learns that somebody is there.
    if (v->vehicleTeam == 1) {
        ++numOfReds;
        const engine::Vec3 source = childPosition(gameObject(), 0);
        const engine::Vec3 at = other.gameObject().position();
        if (glm::distance(at, source) < glm::distance(nearest, source)) nearest = at;
    }
    check = true;
}

void Objective_payload::lateUpdate()
{
    const PushState s = evaluatePush({owned, nonChecks}, check, numOfReds);
    owned = s.owned;
    nonChecks = s.nonChecks;
    // For any other result the beam's ends stay where they were.
    if (s.beam == BeamEnd::Nearest) aimBeam(nearest);
    else if (s.beam == BeamEnd::Rest) aimBeam(childPosition(gameObject(), 1));
    numOfReds = 0;
    check = false;
    // Reset each frame, or the beam would keep aiming at a vehicle that has left.
    nearest = kNoneNear;
    if (auto* beam = gameObject().getComponent<engine::LineRenderer>()) {
        engine::RandomStream& flicker = engine().random(engine::stream::effects);
        beam->setStartWidth(flicker.range(0.1f, 0.3f));
        beam->setEndWidth(flicker.range(0.1f, 0.3f));
    }
}

void Objective_payload::fixedUpdate()
{
    if (!canMove || !owned) return;
    gameObject().translate(movDir * distanceTotal, true);
    const float left = glm::distance(gameObject().position(), targetPos);
    // With a track of 200 and 50 left, progress is 0.75. A track of zero length counts as
    // finished, which avoids dividing by zero.
    normalizedProgress = distanceTotal > 0 ? 1.0f - left / distanceTotal : 1.0f;
    if (left < kGoalReach) {
        scoreFor(1);
        // Without this the goal would score again on every following physics step.
        canMove = false;
    }
}

void Objective_payload::aimBeam(engine::Vec3 end)
{
    auto* beam = gameObject().getComponent<engine::LineRenderer>();
    if (!beam) return;
    beam->setPosition(0, childPosition(gameObject(), 0));
    beam->setPosition(1, end);
}

void Objective_payload::scoreFor(int team)
{
    engine::GameObject* rig = scene().findWithTag("GameController");
    if (auto* match = rig ? rig->getComponent<game_mode_manager>() : nullptr) match->TeamScore(team, 5);
}

void Objective_payload::describe(engine::FieldTable& f)
{
    f.field("targetPos", &Objective_payload::targetPos).field("movDir", &Objective_payload::movDir);
}
