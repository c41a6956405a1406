/*
 * Copies the bound framebuffer into memory, turns it the right way up and writes it out as a PNG.
 * An empty pixel vector is the one sign of a failed read, which is unambiguous because accepted
 * sizes are at least 1 by 1.
 */
#include "platform/screenshot.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <ostream>
#include <system_error>

namespace engine {

namespace {
// Bounds each side, so the largest buffer is 16384 * 16384 * 4 bytes, or 1 GiB.
constexpr int kMaxSide = 16384;
}

std::vector<std::uint8_t> readPixels(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * height);
    // Rows must be unpadded to fit the buffer: under an alignment of 8, a 3-pixel row of 12 bytes
    // would take up 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Errors left by earlier GL calls are drained first, so the check after the read reports on
    // the read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return {};
    // GL's first row is the bottom one; pictures start at the top.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                         pixels.begin() + (height - 1 - y) * row);
    return pixels;
}

bool saveScreenshot(const std::filesystem::path& path, int width, int height, std::ostream& err) {
    std::vector<std::uint8_t> pixels = readPixels(width, height);
    if (pixels.empty()) {
        err << "screenshot: cannot read a " << width << "x" << height << " frame (no GL context or bad size)\n";
        return false;
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255; // the screen is opaque
    // A bare file name has no parent, and there is then no folder to make.
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            err << "screenshot: cannot make folder '" << path.parent_path().string() << "': " << ec.message() << "\n";
            return false;
        }
    }
    if (!stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        err << "screenshot: cannot write '" << path.string() << "'\n";
        return false;
    }
    return true;
}

} // namespace engine
