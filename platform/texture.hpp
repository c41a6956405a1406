#pragma once
// CPU-side RGBA8 picture: GUI backgrounds, icons, generated textures; or a coverage picture (the
// font atlas), white everywhere with one byte of alpha a texel.
#include "platform/types.hpp"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Texture {
public:
    // Where a renderer keeps the GPU copy of this texture; only the renderer reads or writes it.
    struct GpuSlot {
        unsigned id = 0;                                 // GL texture name, 0 = not uploaded
        std::uint64_t uploadedVersion = 0;               // version() at the last upload
        int uploadedWidth = 0, uploadedHeight = 0;       // size at the last upload
        std::weak_ptr<std::vector<unsigned>> releaseQueue; // the owning renderer's list of names to delete
        float uvScaleX = 1, uvScaleY = 1;                // the picture's share of a larger uploaded canvas
    };

    // A w×h texture filled with one colour; sizes are clamped to 1..16384 so bad sizes never crash.
    Texture(int width, int height, Color fillColor = {0, 0, 0, 0});
    // Hands an uploaded GL name back to its renderer, which deletes it on its next render.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The 1×1 texture every screen recolours to paint solid blocks.
    static std::shared_ptr<Texture> solid(Color c);
    // Wraps raw RGBA8 rows (top row first); nullptr with a message when the byte count does not match.
    static std::shared_ptr<Texture> fromRgba(int width, int height, std::span<const std::uint8_t> bytes,
                                             std::ostream& err);
    // White with the given alpha (one byte a texel, top row first): a quarter of the memory of the
    // same picture in RGBA, here and in the renderer; nullptr with a message when the count does not match.
    static std::shared_ptr<Texture> fromCoverage(int width, int height, std::span<const std::uint8_t> alpha,
                                                 std::ostream& err);
    // Reads a PNG (any channel count, converted to RGBA); nullptr with a message when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::filesystem::path& path, std::ostream& err);

    // Size in texels; 1×1 textures are drawn as solid blocks of their one pixel.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // A coverage picture keeps only alpha: its colour is white whatever is written.
    bool isCoverage() const { return m_coverage; }
    // Outside the picture the write is ignored, so generators may overrun edges safely.
    void setPixel(int x, int y, Color c);
    // Outside the picture reads transparent black.
    Color pixel(int x, int y) const;
    // Recolours every pixel at once (the usual way to recolour a 1×1 background).
    void fill(Color c);
    // RGBA8 rows, top row first, for upload and inspection (alpha bytes for a coverage picture).
    std::span<const std::uint8_t> bytes() const { return m_pixels; }
    // Grows on every change so a renderer knows when to upload again.
    std::uint64_t version() const { return m_version; }
    // The renderer's slot; mutable because uploading does not change the picture.
    GpuSlot& gpu() const { return m_gpu; }

private:
    int m_width = 1, m_height = 1;
    bool m_coverage = false;
    std::vector<std::uint8_t> m_pixels;
    std::uint64_t m_version = 1;
    mutable GpuSlot m_gpu;
};

// The next smaller picture of a mipmap chain from RGBA8 rows: sides halved (rounded down, at least
// 1), each pixel the rounded mean of the 2×2 above it; a side of 1 pairs its pixel with itself, and
// the last row or column of an odd side is left out, as GL sizes the chain.
std::vector<std::uint8_t> halvedRgba(int width, int height, std::span<const std::uint8_t> rgba);

// The smallest power of two at or above n (1 for n below 2).
int powerOfTwoAtLeast(int n);

// Rows of texelBytes-sized texels on a canvas of canvasWidth×canvasHeight (at least the picture's
// size), the picture at the top left and its last column and row repeated into the rest. Blended
// and clamped at the edges, texture coordinates scaled by side / canvas side read it exactly as
// the picture itself, so software GL can draw every picture with the one shader it builds for
// sides that are powers of two.
std::vector<std::uint8_t> paddedPixels(int width, int height, int texelBytes, std::span<const std::uint8_t> pixels,
                                       int canvasWidth, int canvasHeight);

} // namespace engine
