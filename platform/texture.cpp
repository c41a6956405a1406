/*
 * Stores pictures as one flat run of bytes, top row first, and makes the resized copies a renderer
 * uploads. m_coverage sets the stride for all pixel access: four bytes a texel, or one of alpha,
 * so it has to agree with the length of m_pixels. The factories check sides and byte count before
 * building anything, and loadPng ends in fromRgba. Each change raises m_version, which a renderer
 * compares with the version it last uploaded. The functions at the end work on plain byte spans
 * and share no state with Texture.
 */
#include "platform/texture.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace engine {

namespace {

// The constructor clamps to this limit, while fromRgba and fromCoverage refuse anything beyond it.
// A full-size RGBA picture is 16384 * 16384 * 4 bytes, or 1 GiB.
constexpr int kMaxSide = 16384;

// Rounds to the nearest step: 0.5 gives 127.5 and is stored as 128. A byte read through
// Color::from255 and written back keeps its value.
std::uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0; // also catches NaN
    if (v >= 1.f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.f));
}

} // namespace

Texture::Texture(int width, int height, Color fillColor) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        std::cerr << "texture: size " << width << "x" << height << " is out of range, clamped\n";
    }
    m_width = std::clamp(width, 1, kMaxSide);
    m_height = std::clamp(height, 1, kMaxSide);
    // The cast comes first so that the whole product is worked out in size_t. The buffer must have
    // its size before fill, which only overwrites what is there.
    m_pixels.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    fill(fillColor);
}

Texture::~Texture() {
    if (m_gpu.id == 0) return;
    // No GL call is made here, so a texture may die while no context is current. When the renderer
    // and its queue are already gone, lock() gives null and the name is simply dropped.
    if (auto queue = m_gpu.releaseQueue.lock()) queue->push_back(m_gpu.id);
}

std::shared_ptr<Texture> Texture::solid(Color c) { return std::make_shared<Texture>(1, 1, c); }

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, std::span<const std::uint8_t> bytes,
                                           std::ostream& err) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        err << "texture: cannot make a " << width << "x" << height << " texture\n";
        return nullptr;
    }
    // The count must match exactly: a 2×2 picture needs 16 bytes, and both 15 and 17 are refused.
    const std::size_t need = static_cast<std::size_t>(width) * height * 4;
    if (bytes.size() != need) {
        err << "texture: " << width << "x" << height << " RGBA needs " << need << " bytes, got " << bytes.size()
            << "\n";
        return nullptr;
    }
    // Made small and given the pixels at once: clearing and filling a big picture first only to
    // overwrite it costs as much as the copy.
    auto tex = std::make_shared<Texture>(1, 1);
    // Sides and bytes change together, because setPixel and pixel check only the sides before they
    // index m_pixels.
    tex->m_width = width;
    tex->m_height = height;
    tex->m_pixels.assign(bytes.begin(), bytes.end());
    ++tex->m_version;
    return tex;
}

std::shared_ptr<Texture> Texture::fromCoverage(int width, int height, std::span<const std::uint8_t> alpha,
                                               std::ostream& err) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        err << "texture: cannot make a " << width << "x" << height << " texture\n";
        return nullptr;
    }
    const std::size_t need = static_cast<std::size_t>(width) * height;
    if (alpha.size() != need) {
        err << "texture: " << width << "x" << height << " coverage needs " << need << " bytes, got " << alpha.size()
            << "\n";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(1, 1);
    tex->m_width = width;
    tex->m_height = height;
    // Set along with the one-byte-a-texel data. With the flag off, pixel would step four bytes a
    // texel and run past the end of the buffer.
    tex->m_coverage = true;
    tex->m_pixels.assign(alpha.begin(), alpha.end());
    ++tex->m_version;
    return tex;
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& path, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "texture: cannot open image '" << path.string() << "'\n";
        return nullptr;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
        err << "texture: image '" << path.string() << "' is empty\n";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four bytes a pixel whatever the file holds; channels
    // only reports what the file had. That is why the span below is w * h * 4 bytes.
    unsigned char* data = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!data) {
        err << "texture: cannot decode image '" << path.string() << "': " << stbi_failure_reason() << "\n";
        return nullptr;
    }
    auto tex = fromRgba(w, h, std::span<const std::uint8_t>(data, static_cast<std::size_t>(w) * h * 4), err);
    // fromRgba has copied the bytes by now, so the decoder's buffer can go whether or not a
    // texture came back.
    stbi_image_free(data);
    if (!tex) err << "texture: image '" << path.string() << "' was not loaded\n";
    return tex;
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_coverage) {
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = toByte(c.a);
        ++m_version;
        return;
    }
    // Texel (1, 2) of a picture 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
    ++m_version;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    if (m_coverage) return Color::from255(255, 255, 255, m_pixels[static_cast<std::size_t>(y) * m_width + x]);
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return Color::from255(p[0], p[1], p[2], p[3]);
}

void Texture::fill(Color c) {
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    if (m_coverage) {
        // Only the alpha byte of the colour is kept, one for each texel.
        std::fill(m_pixels.begin(), m_pixels.end(), px[3]);
        ++m_version;
        return;
    }
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) std::copy(px, px + 4, &m_pixels[i]);
    ++m_version;
}

std::vector<std::uint8_t> halvedRgba(int width, int height, std::span<const std::uint8_t> rgba)
{
    // A 5×1 picture becomes 2×1: columns 0 to 3 are averaged in pairs and column 4 is never read.
    // The clamps in `at` matter for a side of 1, where 2 * y + 1 would point below the only row.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    const auto at = [&](int x, int y, int c) {
        return unsigned(rgba[(static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4 + c]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 before dividing by 4 rounds to nearest, halves up: 10, 10, 11, 11 sum
                // to 42 and give 44 / 4 = 11. The sum is unsigned because four bytes can reach
                // 1020.
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

int powerOfTwoAtLeast(int n)
{
    // For n = 300 this doubles up to 512. The bound at 1 << 30 ends the loop before another
    // doubling would overflow int.
    int p = 1;
    while (p < n && p < (1 << 30)) p *= 2;
    return p;
}

std::vector<std::uint8_t> paddedPixels(int width, int height, int texelBytes, std::span<const std::uint8_t> pixels,
                                       int canvasWidth, int canvasHeight)
{
    const size_t texel = static_cast<size_t>(texelBytes);
    const size_t row = static_cast<size_t>(width) * texel, canvasRow = static_cast<size_t>(canvasWidth) * texel;
    std::vector<std::uint8_t> out(canvasRow * static_cast<size_t>(canvasHeight));
    for (int y = 0; y < canvasHeight; ++y) {
        // Canvas rows below the picture read its last row again, so height must be at least 1.
        // With 2 rows on a canvas of 4, rows 2 and 3 repeat row 1.
        const std::uint8_t* src = pixels.data() + static_cast<size_t>(std::min(y, height - 1)) * row;
        std::uint8_t* dst = out.data() + static_cast<size_t>(y) * canvasRow;
        std::copy(src, src + row, dst);
        // src + row - texel is the last texel of the row: A B C on a canvas 4 wide becomes A B C
        // C.
        for (int x = width; x < canvasWidth; ++x) std::copy(src + row - texel, src + row, dst + x * texel);
    }
    return out;
}

} // namespace engine
