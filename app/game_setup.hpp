#pragma once
// Everything that makes a bare engine into zolt: the components scene files may name and
// the providers of the game's generated sounds, pictures and models.
namespace engine {
class Engine;
}

// What the command line changes in the game itself.
struct GameSettings {
    bool autopilot = false; // the player's vehicle drives and shoots by the bots' logic
};

void setupGame(engine::Engine& engine, const GameSettings& settings = {});
