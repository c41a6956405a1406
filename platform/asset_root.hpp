#pragma once
// Where the game's scenes, prefabs and data files live.
#include <filesystem>

namespace engine {

// $ZOLT_ASSETS when set (a test's or a modder's folder), else the folder the build was made from.
std::filesystem::path assetRoot();

} // namespace engine
