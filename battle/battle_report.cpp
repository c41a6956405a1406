/*
 * Builds a snapshot of the running battle by copying values out of the match manager, Zolt and the
 * scene's objects. It changes nothing and keeps no pointers, so the report stays valid after the
 * scene is gone.
 */
#include "battle/battle_report.hpp"

#include "battle/game_mode_manager.hpp"
#include "battle/objective_capturable.hpp"
#include "battle/objective_payload.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

std::optional<BattleReport> reportBattle(engine::Engine& e)
{
    auto* match = e.scene().findObjectOfType<game_mode_manager>();
    // The match manager is the test for a battle: without one there is no report at all.
    if (!match) return std::nullopt;
    BattleReport r;
    r.mode = match->gameMode;
    r.target = Zolt::gameScoreTarget;
    r.score[0] = match->scoreTeam1;
    r.score[1] = match->scoreTeam2;
    r.gameHasEnded = match->gameHasEnded;
    r.countDown = match->countDown;
    r.timeScale = e.time().timeScale;
    r.deaths[0] = match->deathsOf(1);
    r.deaths[1] = match->deathsOf(2);
    r.playerTeam = battleTeam(Zolt::playerTeam);
    r.playerReward = Zolt::playerReward;
    r.lineup = match->tally.entries;
    for (auto* v : e.scene().findObjectsOfType<vehicle_stats>()) {
        if (v->isDead()) continue; // its object goes at the end of the frame
        const engine::GameObject& o = v->gameObject();
        r.vehicles.push_back({o.name(), v->prefabFolder, v->vehicleTeam, o.compareTag("player"), v->health, v->maxHP,
                              o.position()});
    }
    // A point that is not found adds no entry, so positions in the list match A and B only when
    // both exist.
    for (const char* name : {"pointA", "pointB"}) {
        const engine::GameObject* o = e.scene().find(name);
        if (auto* point = o ? o->getComponent<Objective_capturable>() : nullptr) r.points.push_back(point->ownedBy);
    }
    const engine::GameObject* o = e.scene().find("payload");
    // Without a payload the reactor stays empty, which differs from a reactor with zero progress.
    if (auto* payload = o ? o->getComponent<Objective_payload>() : nullptr)
        r.reactor = BattleReport::Reactor{payload->normalizedProgress, payload->showMinutesLeft, payload->showSecsLeft,
                                          payload->owned && payload->canMove};
    return r;
}
