#pragma once
// The rules of one battle as plain functions: scoring and the end, the reward on a victory, the
// bookkeeping of wins and difficulty, and the texts the countdown and the score plate show.
// game_mode_manager is the wrapper that applies them to Zolt, the time scale and the HUD.
#include <optional>
#include <string>
#include <string_view>

struct TeamScores {
    int team1 = 0; // red
    int team2 = 0; // blue
    bool operator==(const TeamScores&) const = default;
};

struct ScoreResult {
    TeamScores scores;
    bool ends = false; // a score has reached the target: the battle is over
};

// Adds points to team 1 or 2 (any other team scores nothing) and tells whether the battle ends.
ScoreResult addPoints(TeamScores scores, int team, int points, int target);

// What a victory pays in a mode: the reward is multiplied (unless the mode is unknown), then the
// bonus is added.
struct VictoryReward {
    float factor = 1.0f;
    int bonus = 500;
    bool multiplies = false;
};
VictoryReward victoryReward(std::string_view mode);

// What a battle's outcome changes in the saved progress.
struct Bookkeeping {
    int winsWithRed = 0;
    int winsWithBlu = 0;
    int playerReward = 0;
    int difCounter = 0;
    bool operator==(const Bookkeeping&) const = default;
};
// The wins of the player's team, the reward and the difficulty counter after a win or a loss;
// the difficulty level itself moves afterwards by Zolt::adjustDif.
Bookkeeping recordOutcome(Bookkeeping before, bool win, std::string_view mode, int playerTeam);

// The countdown's text for a countdown of n seconds: the mode's objective at the start of a battle
// (n >= 7), nothing on a respawn; an unknown mode keeps the current text at the start.
std::string countMessage(std::string_view mode, int playerTeam, int n, const std::string& current);

// The mark between the two scores: ">" red leads, "<" blue leads, "x" level.
std::string_view leaderMark(TeamScores scores);

// The reactor's time left as the plate shows it, "4:07".
std::string clockText(int minutes, int seconds);

// The first target the battle set-up offers for a battle scene, by the mode its name starts with:
// 15 for "TDM", 200 for "DOM", 1 for "PUSH"; nothing for a scene of no mode (the menu, the reward).
std::optional<int> firstTargetOf(std::string_view sceneName);
