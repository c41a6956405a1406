/*
 * Holds the paint table and answers lookups by skin and layer. Both lookups pass the skin through
 * wornSkin before they index.
 */
#include "vehicles/skin_table.hpp"

#include "state/battle_values.hpp"

namespace {

struct Skin {
    std::string_view caption;
    LayerPaint layers[3];
};

// The row's place is the skin number, so reordering rows would repaint skins already chosen: 2 is
// mud.
constexpr Skin kSkins[kSkinCount] = {
    {"gray", {{145, 143, 167}, {120, 120, 141}, {81, 81, 106}}},
    {"desert", {{242, 194, 81}, {214, 161, 50}, {189, 114, 41}}},
    {"mud", {{204, 116, 33}, {137, 117, 97}, {135, 78, 23}}},
    {"l. blue", {{90, 90, 181}, {71, 78, 142}, {40, 44, 81}}},
    {"d. blue", {{40, 60, 181}, {30, 40, 100}, {20, 30, 85}}},
    {"green", {{152, 160, 171}, {0, 181, 104}, {4, 81, 49}}},
    {"monstr", {{60, 60, 80}, {193, 254, 0}, {40, 40, 70}}},
    {"gold", {{60, 60, 80}, {40, 40, 70}, {0, 0, 0, true}}},
};

} // namespace

int wornSkin(int skin) { return battleSkin(skin); }

std::optional<LayerPaint> skinLayerPaint(int skin, int layer)
{
    // Layers count from 1 and the array from 0: skin 5, layer 2 reads index 1 of green, {0, 181,
    // 104}.
    if (layer < 1 || layer > 3) return std::nullopt;
    return kSkins[wornSkin(skin)].layers[layer - 1];
}

std::string_view skinCaption(int skin) { return kSkins[wornSkin(skin)].caption; }
