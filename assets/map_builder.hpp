#pragma once
// The two battle arenas, "maps/mars" and "maps/ceres", built in code as prefabs: a relief
// ground with its own baked picture, cliffs and walls that keep vehicles in, cover rocks,
// raised mesas with ramps, and pits to fall into. Every piece listed for one half of a map is
// mirrored through the centre, so both teams fight on the same ground.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace engine {
class GameObject;
class Resources;
class Texture;
class BuildCache;
struct Mesh;
} // namespace engine

// A flat area the relief blends into (team bases, capture points, mesas, the reactor's track).
// A pad with length > 0 is a strip along z from z - length/2 to z + length/2.
struct MapPad {
    float x = 0, z = 0, radius = 8, height = 0, length = 0;
};

// A pit with steep walls; stretchZ > 1 draws it out along z into a chasm.
struct MapPit {
    float x = 0, z = 0, bottomRadius = 5, rimRadius = 9, depth = 7, stretchZ = 1, rimHeight = 0.8f;
};

// A shallow crater in the floor, drivable in and out: a dip with a low rim.
struct MapDent {
    float x = 0, z = 0, radius = 4, depth = 0.5f;
};

enum class MapPieceKind { Slab, Boulder, Spire, Ramp, Mesa };

// One piece of cover or climbing: size is x (width), y (height), z (length) before the yaw.
// A mesa is a flat-topped block with a ramp on each end along its own z.
struct MapPiece {
    MapPieceKind kind = MapPieceKind::Slab;
    float x = 0, z = 0;
    engine::Vec3 size{4, 2, 4};
    float yaw = 0;
    int rock = 0; // index into the map's rock colours
};

struct MapPlan {
    std::string name;                    // "mars", "ceres"
    engine::Color groundBase, groundDark, groundLight, groundAccent; // the ground picture's palette
    engine::Color rocks[3];
    engine::Color cliff, farHills;
    // Rolling relief: amplitude (m) and wavelength (m) of the two waves, and their phase.
    float reliefAmp = 0.8f, reliefWave = 26, reliefAmp2 = 0.4f, reliefWave2 = 11, phase = 0;
    float bermHeight = 2.5f;             // how far the ground climbs toward the walls
    unsigned seed = 1;                   // the picture's grain and the far hills
    std::vector<MapPad> pads;            // one half; mirrored through the centre
    std::vector<MapPit> pits;            // one half; mirrored
    std::vector<MapDent> dents;          // one half; mirrored
    std::vector<MapPiece> pieces;        // one half; mirrored
};

class MapBuilder {
public:
    static constexpr float kHalfSize = 50.0f; // the arena spans -50..50 in x and z
    static constexpr int kGroundCells = 50;   // per side: 5,000 ground triangles

    // The map of a prefab path ("maps/mars") or of a bare name ("mars"); nullptr when unknown.
    static const MapPlan* plan(std::string_view pathOrName);
    // Ground height at a world point of the map, as the ground mesh is built (scenes place
    // spawn points and markers with it, tests check them against it).
    static float groundHeight(const MapPlan& map, float x, float z);
    // The ground triangles in world axes (what the ground collider holds).
    static engine::Mesh groundMesh(const MapPlan& map);
    // The same, kept in the cache by the data it is made from: its heights are most of the
    // map's making at every load.
    static engine::Mesh groundMesh(const MapPlan& map, engine::BuildCache& cache);
    // The prefab builder: fills root with the map; false for a path that is no map. With a
    // cache, the ground mesh is kept there.
    static bool build(std::string_view path, engine::GameObject* root, engine::BuildCache* cache = nullptr);
    // The maps' generated pictures ("maps/mars/ground", "maps/ceres/ground", "maps/rock");
    // nullptr for any other path.
    static std::shared_ptr<engine::Texture> texture(std::string_view path);
    // The same, with each ground picture (and the rock picture) kept in the cache by the data it
    // is made from: made once, then loaded on every later entry to the map and every later launch.
    static std::shared_ptr<engine::Texture> texture(std::string_view path, engine::BuildCache& cache);
    // Registers the prefab builder and the picture provider (keeping pictures in cache) with the
    // game's resources.
    static void registerWith(engine::Resources& resources, engine::BuildCache& cache);

    // Every piece of a half-list together with its mirror image through the centre.
    static std::vector<MapPiece> allPieces(const MapPlan& map);
    static std::vector<MapPit> allPits(const MapPlan& map);
    static std::vector<MapPad> allPads(const MapPlan& map);
};
