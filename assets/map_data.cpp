// The two arenas as data. Each lists one half (mostly the red side, z > 0); the builder mirrors
// it through the centre for the blue side. Red's base is at z = +38 (its vehicles face -z), blue's
// at z = -38, and a flat track runs down the middle for the reactor.
#include "assets/map_builder.hpp"

namespace {

using engine::Color;
using K = MapPieceKind;

MapPlan mars()
{
    MapPlan m;
    m.name = "mars";
    m.groundBase = Color::from255(178, 86, 48);
    m.groundDark = Color::from255(124, 50, 32);
    m.groundLight = Color::from255(204, 136, 70);
    m.groundAccent = Color::from255(224, 172, 112);
    m.rocks[0] = Color::from255(150, 68, 44);
    m.rocks[1] = Color::from255(118, 56, 38);
    m.rocks[2] = Color::from255(190, 116, 62);
    m.cliff = Color::from255(138, 64, 40);
    m.farHills = Color::from255(170, 96, 62);
    m.reliefAmp = 1.0f;
    m.reliefWave = 30;
    m.reliefAmp2 = 0.2f;
    m.reliefWave2 = 14;
    m.phase = 0.4f;
    m.bermHeight = 2.1f;
    m.seed = 11;
    m.pads = {
        {0, 38, 11, 0, 0},    // red base
        {0, 0, 4, 0, 88},     // the reactor's track
        {-22, 2, 6, 0, 0},    // capture point A
        {-27, 22, 6, 0, 27},  // the mesa and its two ramps
    };
    m.pits = {{30, 12, 4.5f, 9, 7, 1, 0.5f}};
    m.dents = {{16, 18, 5, 0.3f}, {-34, 32, 5.5f, 0.3f}, {34, 34, 4.5f, 0.3f}};
    m.pieces = {
        {K::Mesa, -27, 22, {10, 2.4f, 10}, 0, 1},
        {K::Slab, 11, 26, {9, 3.4f, 2.4f}, 12, 0},
        {K::Boulder, -9, 25, {5, 4, 4}, 30, 2},
        {K::Spire, 22, 27, {3.5f, 7, 3.5f}, 0, 1},
        {K::Slab, -7, 6, {2.2f, 3.2f, 9}, 20, 0},
        {K::Ramp, 14, 8, {6, 1.6f, 7}, 90, 2},
        {K::Slab, -15, 9, {3, 2.8f, 3}, 45, 2},
        {K::Boulder, 40, 38, {7, 5, 6}, 0, 1},
        {K::Boulder, -41, 40, {8, 6, 7}, 40, 0},
        {K::Spire, -43, 8, {4, 9, 4}, 0, 2},
    };
    return m;
}

MapPlan ceres()
{
    MapPlan m;
    m.name = "ceres";
    m.groundBase = Color::from255(116, 118, 124);
    m.groundDark = Color::from255(74, 77, 86);
    m.groundLight = Color::from255(156, 161, 172);
    m.groundAccent = Color::from255(196, 216, 238); // ice
    m.rocks[0] = Color::from255(98, 100, 108);
    m.rocks[1] = Color::from255(134, 138, 148);
    m.rocks[2] = Color::from255(170, 204, 232);     // ice
    m.cliff = Color::from255(88, 91, 100);
    m.farHills = Color::from255(104, 110, 126);
    m.reliefAmp = 0.9f;
    m.reliefWave = 26;
    m.reliefAmp2 = 0.35f;
    m.reliefWave2 = 12;
    m.phase = 1.7f;
    m.bermHeight = 2.0f;
    m.seed = 23;
    m.pads = {
        {0, 38, 11, 0, 0},    // red base
        {0, 0, 4, 0, 88},     // the reactor's track
        {-14, 12, 6, 0, 0},   // capture point A
        {22, 20, 14, 0, 0},   // the mesa, ramps along x
    };
    m.pits = {{-32, 2, 3.5f, 7, 8, 2.2f, 0.6f}};
    m.dents = {{-22, 28, 5, 0.6f}, {14, 4, 4, 0.5f}, {30, 28, 3.5f, 0.45f}, {-6, 14, 3, 0.4f},
               {36, 6, 4.5f, 0.5f}, {-30, 40, 3, 0.4f}};
    m.pieces = {
        {K::Mesa, 22, 20, {10, 2.6f, 10}, 90, 1},
        {K::Spire, -8, 26, {3, 6, 3}, 0, 2},
        {K::Spire, -12, 29, {2.2f, 4.5f, 2.2f}, 0, 2},
        {K::Boulder, 9, 30, {5.5f, 4, 4.5f}, 20, 0},
        {K::Slab, -9, 2, {8, 3.2f, 2.2f}, -25, 1},
        {K::Ramp, -24, 22, {6, 1.6f, 7}, 0, 0},
        {K::Slab, 30, 36, {6, 3.2f, 2.2f}, 70, 2},
        {K::Spire, 42, 14, {4, 10, 4}, 0, 1},
        {K::Boulder, 40, 40, {8, 6, 7}, 10, 0},
        {K::Boulder, -40, 42, {7, 5, 6}, 50, 1},
    };
    return m;
}

} // namespace

const MapPlan* MapBuilder::plan(std::string_view pathOrName)
{
    static const MapPlan maps[] = {mars(), ceres()};
    std::string_view name = pathOrName;
    if (name.starts_with("maps/")) name.remove_prefix(5);
    for (const MapPlan& m : maps)
        if (m.name == name) return &m;
    return nullptr;
}
