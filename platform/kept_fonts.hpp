#pragma once
// A baked font atlas kept as bytes between launches: the glyphs of every baked size, the atlas's
// own measures and its coverage picture. Baking rasterises every glyph of the face four times
// over and is the largest part of a launch's start-up work; reading it back is a copy.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/build_cache.hpp"

struct ImFont;
struct ImFontAtlas;

namespace engine {

namespace kept_fonts {

// The cache's name for kept atlases.
inline constexpr const char* kKind = "fonts";

// The key of an atlas baked from `face` with the baking's settings (the sizes, oversampling and
// glyph ranges, folded into `settings` by the baker), in this build of the game and of ImGui.
uint64_t keyOf(std::span<const uint8_t> face, uint64_t settings);

// The bytes that keep `fonts` (as baked into `atlas`, input data cleared) and its coverage.
BuildCache::Bytes bytesOf(const ImFontAtlas& atlas, std::span<ImFont* const> fonts, std::span<const uint8_t> coverage);

// Fills an empty atlas with the fonts kept in `bytes`, as the baking left them, and hands out
// the fonts and the coverage picture; false (the atlas left empty) when the bytes are not a sound
// atlas of `fontCount` fonts.
bool read(const BuildCache::Bytes& bytes, int fontCount, ImFontAtlas& atlas, std::vector<ImFont*>& fonts, int& width, int& height,
          std::vector<uint8_t>& coverage);

} // namespace kept_fonts

} // namespace engine
