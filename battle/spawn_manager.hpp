#pragma once
// Fills a battle with vehicles and keeps it filled. One second in it decides the bots' tiers; at
// 8 s it builds the player's vehicle at a random spawn point of the player's team and bots at every
// other point, painted in team skins; each death books one free point of the dead vehicle's team,
// which builds the same vehicle again 5 s later. So each team always fields one vehicle (living or
// on its way back) per spawn point.
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace engine {
class FieldTable;
class RandomStream;
}
class spawner;

class spawn_manager : public engine::Component {
public:
    spawn_manager();

    float team1Rotation = 180.0f;
    float team2Rotation = 0.0f;
    std::vector<int> teamTiers;

    // Decides the tier of the bots at each spawn index.
    void makeTiers();
    // Builds every vehicle of both teams.
    void spawnStuff();
    // A vehicle has died: it comes back at a free spawn point of its team.
    void respawn(const std::string& code, int team, const std::string& modelName);
    // A bot's vehicle of a tier, never a premium one.
    std::string getRandVehInTier(int tier);
    // The resource of the player's vehicle (the stored choice, or "t1" when it is no catalog code).
    std::string generatePlayerVehicleString();
    // The resource of a bot at a spawn index, of that index's tier.
    std::string generateRandomVehicleString(int index);
    // Paints every bot part not yet painted in the skin, and keeps the skin for the team's respawns.
    void makeCurrentBotsWear(int team, int skin);
    // A spawn point has built its vehicle; a respawn that found every point busy takes it.
    void pointFreed(spawner& point);

    void start() override;

    // The two headings a scene may change.
    static void describe(engine::FieldTable& fields);

private:
    engine::RandomStream& random();
    // Spawn points of the team's list that exist, by index (a slot may be empty in a broken scene).
    static spawner* pointAt(int team, int index);
    void ensureLists();

    struct Waiting {
        std::string path;
        int team;
    };
    std::vector<Waiting> m_waiting;
};
