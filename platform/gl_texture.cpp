/*
 * Sends a texture's bytes to the bound GL texture, one byte a texel for coverage and four for
 * colour. It checks that the bytes fill the size, pads them when a larger canvas is asked for,
 * then overwrites the bound image or makes a new one.
 */
#include "platform/gl_texture.hpp"

#include "platform/texture.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

void uploadTexturePixels(const Texture& texture, bool sameSizeAsBound, int canvasWidth, int canvasHeight)
{
    const bool coverage = texture.isCoverage();
    const std::size_t texelBytes = coverage ? 1 : 4;
    const bool sizeOk = texture.width() > 0 && texture.height() > 0 &&
                        texture.bytes().size() >= static_cast<std::size_t>(texture.width()) * texture.height() * texelBytes;
    // Rows are tightly packed: under GL's default alignment of 4, a coverage row 5 texels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!sizeOk) {
        static const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        return;
    }
    int w = texture.width(), h = texture.height();
    const std::uint8_t* pixels = texture.bytes().data();
    std::vector<std::uint8_t> padded;
    if (canvasWidth > w || canvasHeight > h) {
        // The canvas never crops: a 100×50 picture on a 64×128 canvas becomes 100×128.
        const int cw = std::max(canvasWidth, w), ch = std::max(canvasHeight, h);
        padded = paddedPixels(w, h, static_cast<int>(texelBytes), texture.bytes(), cw, ch);
        pixels = padded.data();
        w = cw;
        h = ch;
    }
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    // The bound image must already measure w×h after padding, as its storage and swizzle are kept.
    if (sameSizeAsBound) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // Rows go up top row first, so texture coordinate t = 0 is the top of the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // A coverage byte of 255 reads as opaque white, 0 as transparent white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, coverage ? GL_ONE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
}

} // namespace engine
