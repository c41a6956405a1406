#pragma once
// The ways a kept file can be found damaged on disk, for tests that check a cache never takes one.
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace test_support {

using FileDamage = std::pair<const char*, std::function<void(const std::filesystem::path&)>>;

// Cut in half, overwritten in the middle, emptied.
inline std::vector<FileDamage> fileDamages()
{
    return {
        {"cut in half", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
        {"overwritten in the middle", [](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(std::streamoff(std::filesystem::file_size(f) / 2));
             io.write("\x5a\xa5\x5a\xa5\x5a\xa5\x5a\xa5", 8);
         }},
        {"emptied", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
    };
}

} // namespace test_support
