/*
 * Schedules two calls from start, one that draws the bots' tiers and one that builds both teams,
 * and later sends each respawn to a free spawn point. Both calls first make sure the node
 * collector has run, because they size their work by the spawn lists in Zolt. The draws share one
 * random stream, so adding or reordering one changes those after it. A respawn that finds no free
 * point waits in m_waiting until a spawner reports through pointFreed.
 */
#include "battle/spawn_manager.hpp"

#include <iostream>

#include "ai/ai_node_collector.hpp"
#include "battle/game_mode_manager.hpp"
#include "battle/spawn_rules.hpp"
#include "battle/spawner.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/resources.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"
#include "vehicles/bot_paint.hpp"
#include "vehicles/vehicle_stats.hpp"

spawn_manager::spawn_manager()
{
    ZOLT_CALLABLE(makeTiers);
    ZOLT_CALLABLE(spawnStuff);
}

engine::RandomStream& spawn_manager::random() { return engine().random(engine::stream::spawning); }

void spawn_manager::start()
{
    invoke(&spawn_manager::spawnStuff, Zolt::timeToSpawn);
    if (auto* match = gameObject().getComponent<game_mode_manager>()) match->setCountDown(int(Zolt::timeToSpawn));
    invoke(&spawn_manager::makeTiers, 1.0f);
}

// The spawn lists come from the node collector at the same moment as the tiers; its step goes first.
void spawn_manager::ensureLists()
{
    // The collected() test keeps the collector from running twice, whichever of the two scheduled
    // calls comes first.
    if (auto* collector = scene().findObjectOfType<AI_nodeCollector>(); collector && !collector->collected())
        collector->doThings();
}

spawner* spawn_manager::pointAt(int team, int index)
{
    // Every team but 1 reads team 2's list, so callers pass only 1 or 2; respawn checks this
    // before it gets here.
    const auto& list = team == 1 ? Zolt::spawnersTeam1 : Zolt::spawnersTeam2;
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    engine::GameObject* o = list[size_t(index)].get();
    return o ? o->getComponent<spawner>() : nullptr;
}

void spawn_manager::makeTiers()
{
    ensureLists();
    const int tier = Zolt::getTierForTank(battleVehicle(Zolt::playerVehicle));
    // The leading :: picks the free function of the spawning rules; without it the name would mean
    // this member.
    teamTiers = ::makeTiers(tier, int(Zolt::spawnersTeam1.size()), random());
}

std::string spawn_manager::getRandVehInTier(int tier) { return randomBotVehicle(tier, random()); }

std::string spawn_manager::generatePlayerVehicleString()
{
    return vehiclePath(battleVehicle(Zolt::playerVehicle), "playable");
}

std::string spawn_manager::generateRandomVehicleString(int index)
{
    // An index without a tier falls back to tier 1 instead of reading past the list.
    const int tier = index >= 0 && size_t(index) < teamTiers.size() ? teamTiers[size_t(index)] : 1;
    return vehiclePath(getRandVehInTier(tier), "AI");
}

void spawn_manager::spawnStuff()
{
    ensureLists();
    const int n = int(Zolt::spawnersTeam1.size());
    // Draws the tiers here if they are not there yet, or if their number no longer matches the
    // spawn points.
    if (teamTiers.size() != size_t(n)) makeTiers();
    const int playerTeam = battleTeam(Zolt::playerTeam);
    // One place is drawn and used only for the player's team. With n = 4 and p = 2, that team gets
    // the player's vehicle at index 2, and the other team a bot there.
    const int p = random().range(0, n);
    for (int team : {1, 2}) {
        const float heading = team == 1 ? team1Rotation : team2Rotation;
        for (int i = 0; i < n; ++i) {
            const std::string path =
                i == p && team == playerTeam ? generatePlayerVehicleString() : generateRandomVehicleString(i);
            spawner* point = pointAt(team, i);
            // Both teams are filled up to the length of team 1's list, so a shorter team 2 list
            // ends up here too; only that place is skipped.
            if (!point) {
                std::cerr << "zolt: team " << team << " has no spawn point at place " << i << "; no vehicle there\n";
                continue;
            }
            engine::GameObject* v = engine().resources().instantiate(path, point->gameObject().position(),
                                                                     engine::eulerToQuat({0, heading, 0}));
            if (!v) continue; // the resources have named the missing path
            auto* stats = v->getComponent<vehicle_stats>();
            if (!stats) continue;
            stats->vehicleTeam = team;
            if (auto* match = gameObject().getComponent<game_mode_manager>())
                match->tally.joined({team, stats->prefabFolder, v->compareTag("player")});
        }
        // This stays inside the team loop because the painting walks the whole scene without
        // looking at teams. At this moment team 2's vehicles do not exist while team 1 is painted;
        // after the loop, both skins would be offered to every part.
        makeCurrentBotsWear(team, botSkin(Zolt::playerSkin, team, playerTeam, random()));
    }
}

void spawn_manager::makeCurrentBotsWear(int team, int skin)
{
    const std::vector<engine::Component*> all = scene().components();
    for (auto* c : all)
        if (auto* paint = dynamic_cast<BotPaint*>(c)) paint->setUniform(skin);
    (team == 1 ? Zolt::AISkin1 : Zolt::AISkin2) = skin;
}

void spawn_manager::respawn(const std::string& code, int team, const std::string& modelName)
{
    const std::string path = vehiclePath(code, modelName);
    if (modelName == "playable")
        if (auto* match = gameObject().getComponent<game_mode_manager>()) match->setCountDown(int(Zolt::timeToRespawn));
    if (team != 1 && team != 2) return;
    const auto& list = team == 1 ? Zolt::spawnersTeam1 : Zolt::spawnersTeam2;
    std::vector<bool> free(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        spawner* point = pointAt(team, int(i));
        // The flags keep the list's own indices, so the drawn index can go straight back to
        // pointAt. A missing point counts as busy, which is why the chosen one needs no null test
        // below.
        free[i] = point && point->isFree;
    }
    const auto a = pickFreeSpawn(free, random());
    if (!a) {
        // Cannot happen while each vehicle dies once; the vehicle still comes back, at the next free point.
        m_waiting.push_back({path, team});
        return;
    }
    // Booking clears the point's isFree at once, so another death in the same frame cannot draw it
    // again.
    pointAt(team, *a)->respawn(path, team, team == 1 ? team1Rotation : team2Rotation);
}

void spawn_manager::pointFreed(spawner& point)
{
    // New entries go to the back, so the longest-waiting vehicle of the point's team comes first.
    // Only one is taken, since booking it makes the point busy again.
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->team != point.team) continue;
        // Copied before the erase, which invalidates the iterator and removes the entry it points
        // to.
        const Waiting w = *it;
        m_waiting.erase(it);
        // The spawner starts its full respawn delay from here; the time already spent waiting is
        // not deducted.
        point.respawn(w.path, w.team, w.team == 1 ? team1Rotation : team2Rotation);
        return;
    }
}

void spawn_manager::describe(engine::FieldTable& f)
{
    f.field("team1Rotation", &spawn_manager::team1Rotation).field("team2Rotation", &spawn_manager::team2Rotation);
}
