#pragma once
// Puts a texture's pixels into the GL texture bound to GL_TEXTURE_2D, in the form the texture keeps
// them: RGBA8, or for a coverage picture one red byte a texel read back as white with that alpha.
namespace engine {

class Texture;

// A new image of the texture's size, or, when the bound image already has that size and form,
// only new pixels into it. A texture whose bytes do not fill its size becomes one white texel.
// canvasWidth×canvasHeight larger than the picture uploads it padded to that size (paddedPixels).
void uploadTexturePixels(const Texture& texture, bool sameSizeAsBound, int canvasWidth = 0, int canvasHeight = 0);

} // namespace engine
