#pragma once
// The balance simulator's numbers: one battle's facts as a JSON line and back, and the summary of
// many battles (wins per team with their 95 % intervals, battle lengths, kills per death and win
// rate by vehicle code). Plain values and functions, so the statistics test without a battle.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_tally.hpp"

// How a simulated battle came out.
enum class BattleEnd {
    Won,     // a team reached the target (or the mode's own clock gave it the win)
    Draw,    // nobody won within the time limit
    Crashed, // the battle's process died, hung or said nothing we could read
};

struct SimBattle {
    int index = 0; // 1 … N in the run
    uint64_t seed = 0;
    std::string scene, mode;
    int target = 0;
    BattleEnd end = BattleEnd::Crashed;
    int winner = 0;       // 1 or 2 when won
    double seconds = 0;   // game seconds from the battle's start (its countdown included) to its end
    int score[2] = {0, 0};
    int deaths[2] = {0, 0};
    int playerTeam = 1;
    int reward = 0;       // the player's reward at the end
    std::vector<TallyEntry> vehicles;
    std::string problem;  // a draw's or a crash's reason
};

// The battle's line: the facts above as one JSON object with no line break.
std::string battleLine(const SimBattle& b);
// Reads a line written by battleLine; nothing for a text that is not one (a damaged result).
std::optional<SimBattle> parseBattleLine(std::string_view line);

// The game seconds after which a battle of a mode counts as a draw: a team battle or a control
// battle gets 30 minutes; a reactor push ends by its own clock (5 minutes per target point after
// the countdown), so it gets that with a minute to spare.
double battleTimeLimit(std::string_view mode, int target);

// The seed of battle i (1 … N) of a run with seed s: every battle different, and battle i the same
// whatever the number of battles.
uint64_t battleSeed(uint64_t runSeed, int index);

struct Interval {
    double low = 0, high = 1;
};
// The Wilson score interval of a proportion (95 % for z = 1.96); with no trials, all of [0, 1].
Interval wilson(int successes, int trials, double z = 1.959964);

struct KillsPerDeath {
    double value = 0; // kills ÷ deaths; with no deaths the kills themselves, as a scoreboard counts it
    Interval range;   // 95 %; high is infinite with no deaths, and the whole [0, ∞) with neither
};
// Kills per death with its interval: the share of kills among kills and deaths is a proportion
// (Wilson), and its odds are the kills per death.
KillsPerDeath killsPerDeath(int kills, int deaths);

struct ModeLength {
    std::string mode;
    int battles = 0; // battles of the mode that were won (draws and crashes have no length)
    double mean = 0, shortest = 0, longest = 0;
};

struct VehicleTally {
    std::string code;
    bool player = false;
    int vehicles = 0; // vehicle-battles: each vehicle of the code in each battle that came to an end
    int onWinningSide = 0;
    int kills = 0, deaths = 0;
};

struct Summary {
    int battles = 0;
    int counted = 0; // won or drawn; crashes count for nothing
    int wins[2] = {0, 0};
    int playerSideWins = 0; // won by the team the player's vehicle played for
    std::vector<const SimBattle*> draws, crashes;
    std::vector<ModeLength> lengths;
    std::vector<VehicleTally> vehicles; // by code, the player's vehicle in a row of its own
    int deaths = 0;       // every death in the counted battles
    int unattributed = 0; // deaths no enemy's shot caused: kill volumes, falls
};

// Counts the battles; the summary points into them, so they must outlive it.
Summary summarize(const std::vector<SimBattle>& battles);

// The summary as a designer reads it, after the battle lines.
std::string summaryText(const Summary& s);
