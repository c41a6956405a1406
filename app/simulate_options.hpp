#pragma once
// The command line of `zolt simulate`, the balance simulator.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SimulateOptions {
    std::string scene;                       // one of the six battle scenes
    int battles = 10;
    std::optional<uint64_t> seed;            // none: a fresh one from the operating system
    int jobs = 0;                            // 0: one process per core
    std::optional<int> target;               // none: the mode's first target
    std::string vehicle;                     // the player's vehicle code; empty: the game's first
    std::optional<std::filesystem::path> out; // where battles.jsonl and balance.svg go
    bool help = false;
};

extern const char* const kSimulateUsage;

// The battle scenes a simulation can play.
const std::vector<std::string>& simulatedScenes();

// Parses the options after "simulate"; on a bad one returns nothing and says why in error.
std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args, std::string& error);
