#pragma once
// The command line of `zolt simulate`, the balance simulator.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The team the player's vehicle plays for: always red, always blue, or each in turn.
enum class PlayerSide { Red, Blue, Both };

struct SimulateOptions {
    std::string scene;                       // one of the six battle scenes
    int battles = 10;
    std::optional<uint64_t> seed;            // none: a fresh one from the operating system
    int jobs = 0;                            // 0: one process per core
    std::optional<int> target;               // none: the mode's first target
    std::vector<std::string> vehicles;       // the player's vehicle codes, taken in turn; empty: the game's first
    PlayerSide side = PlayerSide::Red;
    std::optional<std::filesystem::path> out; // where battles.jsonl and balance.svg go
    bool help = false;
};

extern const char* const kSimulateUsage;

// The battle scenes a simulation can play.
const std::vector<std::string>& simulatedScenes();

// Who the player is in battle i (1 … N): its vehicle ("" for the game's first) and team. The
// vehicles go in turn, and with both sides each round of them plays on red, then on blue, so
// every 2 × (number of vehicles) battles hold each pairing once, whatever N is.
struct BattlePlayer {
    std::string vehicle;
    int team = 1;
};
BattlePlayer battlePlayer(const SimulateOptions& o, int index);

// The player's part in words for the summary: "t1", "t1 and h1 in turn, on red and blue in turn".
std::string playerDescription(const SimulateOptions& o);

// Parses the options after "simulate"; on a bad one returns nothing and says why in error.
std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args, std::string& error);
