#include "platform/asset_root.hpp"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// The installed layout: <prefix>/bin/zolt and <prefix>/share/zolt/assets.
std::filesystem::path installedAssets()
{
    char* base = SDL_GetBasePath(); // the program's own folder, with a trailing separator
    if (!base) return {};
    std::filesystem::path bin(base);
    SDL_free(base);
    std::error_code ec;
    auto assets = (bin / ".." / "share" / "zolt" / "assets").lexically_normal();
    return std::filesystem::is_regular_file(assets / "scenes" / "start.json", ec) ? assets : std::filesystem::path{};
}

} // namespace

std::filesystem::path assetRoot()
{
    if (const char* env = std::getenv("ZOLT_ASSETS"); env && *env) return env;
    static const std::filesystem::path installed = installedAssets();
    if (!installed.empty()) return installed;
    return ZOLT_DATA_DIR;
}

} // namespace engine
