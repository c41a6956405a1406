#pragma once
// Where the game's scenes, prefabs and data files live.
#include <filesystem>

namespace engine {

// $ZOLT_ASSETS when set (a test's or a modder's folder); else, for an installed game, the
// share/zolt/assets folder beside the program's bin/ folder, wherever the prefix was moved;
// else the folder the build was made from.
std::filesystem::path assetRoot();

} // namespace engine
