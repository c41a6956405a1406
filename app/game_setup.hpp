#pragma once
// Everything that makes a bare engine into zolt: the components scene files may name and
// the providers of the game's generated sounds, pictures and models.
namespace engine {
class Engine;
}

void setupGame(engine::Engine& engine);
