#include "platform/asset_root.hpp"

#include <cstdlib>

namespace engine {

std::filesystem::path assetRoot()
{
    if (const char* env = std::getenv("ZOLT_ASSETS"); env && *env) return env;
    return ZOLT_DATA_DIR;
}

} // namespace engine
