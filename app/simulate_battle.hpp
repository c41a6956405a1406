#pragma once
// One battle of the balance simulator, played to its end in its own process: headless, the
// player's vehicle on autopilot, progress in a store in memory that dies with the process.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/simulate_stats.hpp"

// What one battle is played with.
struct BattleSetup {
    std::string scene;
    int target = 0;
    uint64_t seed = 0;
    std::string vehicle; // the player's vehicle code; empty: the game's first vehicle
    int team = 1;        // the player's team, 1 red or 2 blue
};

// Plays the battle to its end or its time limit and returns its facts (index left 0).
SimBattle playBattle(const BattleSetup& setup);

// `zolt simulate-battle --scene S --target T --seed N [--vehicle CODE] [--team 1|2] --result FILE`: the child
// the simulator starts for each battle. Writes the battle's line to FILE; returns the exit code.
int runSimulatedBattle(const std::vector<std::string>& args, std::ostream& err);
