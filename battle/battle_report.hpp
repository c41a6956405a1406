#pragma once
// What a battle looks like from outside, for scripts and tools: the match manager's numbers and
// every living vehicle. Plain values, so the program can write them out in any form.
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_tally.hpp"
#include "platform/types.hpp"

namespace engine {
class Engine;
}

struct BattleVehicleReport {
    std::string name;   // the object's name, "tn3(Clone)"
    std::string code;   // the model's code, "tn3"
    int team = 1;
    bool player = false;
    int health = 0;
    int maxHP = 0;
    engine::Vec3 pos{0, 0, 0};
};

struct BattleReport {
    std::string mode;
    int target = 0;
    int score[2] = {0, 0};  // team 1 (red), team 2 (blue)
    int gameHasEnded = 0;
    int countDown = 0;
    float timeScale = 1;
    int deaths[2] = {0, 0}; // vehicles of team 1 and team 2 destroyed since the start
    std::vector<BattleVehicleReport> vehicles;
    // A control battle: the owners of "pointA" and "pointB" (0 nobody, 1 red, 2 blue).
    std::vector<int> points;
    // A push battle: the reactor's share of its track, the clock it shows, whether red pushes it.
    struct Reactor {
        float progress = 0;
        int minutes = 0, seconds = 0;
        bool pushed = false;
    };
    std::optional<Reactor> reactor;
    int playerTeam = 1;             // the team the player's vehicle fights for
    int playerReward = 0;           // the tris the player has earned so far (with the victory's, once won)
    std::vector<TallyEntry> lineup; // every vehicle code that took part, with its kills and deaths
};

// The battle of the scene now showing; nothing when the scene has no match manager.
std::optional<BattleReport> reportBattle(engine::Engine& engine);
