#pragma once
// The command line of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> prefsPath;
    std::optional<uint64_t> seed; // none: a fresh seed from the operating system
    int width = 1280, height = 720;
    std::string scene;            // empty: the start-up scene
    std::optional<double> seconds;
    std::optional<std::filesystem::path> script;
    std::filesystem::path screenshotDir = ".";
    std::optional<std::string> clock; // the local time the game's clock starts at
    std::optional<int> target;        // the battle's target score; none: the mode's first target
    bool autopilot = false;       // the player's vehicle drives itself in battles
    bool help = false;
};

extern const char* const kUsage;

// Parses the options after the program name; on a bad option returns nullopt and says why in error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// A decimal seed over the whole unsigned 64-bit range; nothing for a sign, a blank or anything else.
std::optional<uint64_t> parseSeed(const std::string& text);

// A number that is finite (not nan, not inf); the run would never end on the others.
std::optional<double> parseFinite(const std::string& text);

// A battle's target score: a whole number above 0.
std::optional<int> parseTarget(const std::string& text);
