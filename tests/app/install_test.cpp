// The game installed as a desktop game is: under a prefix, moved elsewhere, it still finds its
// own scenes and keeps the progress under $XDG_DATA_HOME/zolt/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

int run(const std::string& cmd)
{
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Install, TheInstalledGameFindsItsAssetsWhereverThePrefixIsMovedAndSavesUnderXdgData)
{
    test_support::TempDir tmp;
    const fs::path prefix = tmp / "prefix", moved = tmp / "moved", log = tmp / "log.txt";
    ASSERT_EQ(run(q(ZOLT_CMAKE) + " --install " + q(ZOLT_BUILD_DIR) + " --prefix " + q(prefix) + " >" + q(log) + " 2>&1"),
              0) << test_support::readBytes(log);
    for (const char* file : {"bin/zolt", "share/zolt/assets/scenes/start.json", "share/zolt/assets/scenes/TDM_mars.json",
                             "share/applications/zolt.desktop", "share/icons/hicolor/scalable/apps/zolt.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    // A prefix is only a folder: the game must not lean on where it was first put, nor on the build tree.
    fs::rename(prefix, moved);
    const std::string env = "env -u ZOLT_ASSETS HOME=" + q(tmp.path()) + " XDG_DATA_HOME=" + q(tmp / "data") +
                            " XDG_CACHE_HOME=" + q(tmp / "cache") + " timeout 120 ";
    const fs::path zolt = moved / "bin" / "zolt";
    EXPECT_EQ(run(env + q(zolt) + " --headless --seconds 3 >" + q(log) + " 2>&1"), 0) << test_support::readBytes(log);
    EXPECT_TRUE(fs::is_regular_file(tmp / "data" / "zolt" / "prefs.db"));

    // The scenes it reads are the moved copy's: take one away and the message names that file.
    fs::remove(moved / "share/zolt/assets/scenes/menu.json");
    EXPECT_NE(run(env + q(zolt) + " --headless --scene menu --seconds 1 >" + q(log) + " 2>&1"), 0);
    EXPECT_NE(test_support::readBytes(log).find((moved / "share/zolt/assets/scenes/menu.json").string()), std::string::npos)
        << test_support::readBytes(log);
}
