#pragma once
// The command line of the game.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> prefsPath;
    unsigned seed = 1;
    int width = 1280, height = 720;
    std::string scene;            // empty: the start-up scene
    std::optional<double> seconds;
    std::optional<std::filesystem::path> script;
    std::filesystem::path screenshotDir = ".";
    bool help = false;
};

extern const char* const kUsage;

// Parses the options after the program name; on a bad option returns nullopt and says why in error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
