#pragma once
// Reading back the frame: PNG screenshots for scripts and the screenshot tests.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <vector>

namespace engine {

// RGBA8 pixels of the bound framebuffer, top row first; empty when there is no GL context or the size is bad.
std::vector<std::uint8_t> readPixels(int width, int height);

// Saves the bound framebuffer as an opaque PNG (parent folders are made); false with a message on failure.
bool saveScreenshot(const std::filesystem::path& path, int width, int height, std::ostream& err);

} // namespace engine
