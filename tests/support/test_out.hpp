#pragma once
// Where tests leave their screenshots for a person to look at: $ZOLT_TEST_OUT (the build's
// test_out folder under ctest), else a folder of that name in the system's temporary folder.
#include <cstdlib>
#include <filesystem>

namespace test_support {

inline std::filesystem::path testOutDir(const char* fallbackName)
{
    const char* env = std::getenv("ZOLT_TEST_OUT");
    return env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / fallbackName;
}

} // namespace test_support
