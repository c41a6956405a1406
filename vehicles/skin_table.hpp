#pragma once
// The eight paint skins: each names a colour for the three paint layers of a model (skin 7 puts
// gold on the third). The battle's paint and the garage's showroom both read this one table.
#include <optional>
#include <string_view>

inline constexpr int kSkinCount = 8;

// What one paint layer of one skin puts on a part: a colour out of 255, or the gold material.
struct LayerPaint {
    int r = 0, g = 0, b = 0;
    bool gold = false;
    bool operator==(const LayerPaint&) const = default;
};

// The skin a part really wears: 0..7 as given, anything else (a damaged store) skin 0.
int wornSkin(int skin);
// The paint of a layer (1..3) in a skin; a skin outside the table reads as skin 0, a layer outside
// 1..3 as nothing, so no caller ever reads past the table.
std::optional<LayerPaint> skinLayerPaint(int skin, int layer);
// The skin's name on its button in the garage ("gray", "desert" …), skin 0's for one outside.
std::string_view skinCaption(int skin);
