#pragma once
// Walkable surface of a map, built once at scene load from its static triangles,
// and the route search over it.
#include "platform/types.hpp"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// How the walkable surface is carved out of the map's triangles. The defaults fit a
// vehicle: 1.5 m wide on each side, 2 m tall, climbs 0.6 m kerbs and 40° slopes.
struct NavBuildSettings {
    float cellSize = 0.3f;          // horizontal voxel size (m)
    float cellHeight = 0.2f;        // vertical voxel size (m)
    float agentRadius = 1.5f;       // clearance kept from walls and edges (m)
    float agentHeight = 2.0f;       // free space needed above the ground (m)
    float agentMaxClimb = 0.6f;     // highest step driven over (m)
    float agentMaxSlope = 40.0f;    // steepest drivable ground (degrees)
    float regionMinSize = 8.0f;     // islands smaller than this side length in cells are dropped
    float regionMergeSize = 20.0f;  // regions smaller than this (cells, side) merge with neighbours
    float edgeMaxLength = 12.0f;    // longest polygon border edge (m)
    float edgeMaxError = 1.3f;      // how far a border may stray from the voxel outline (cells)
    int vertsPerPoly = 6;           // 3..6
    float detailSampleDistance = 6.0f;  // height detail sampling (cells); below 0.9 turns it off
    float detailSampleMaxError = 1.0f;  // height detail tolerance (cells of height)
    // Map triangles arrive from colliders of either winding; when true a face pointing down
    // counts as ground just like one pointing up.
    bool twoSidedTriangles = true;
    // Half size of the box searched around a route end for the nearest polygon. Tall so a
    // vehicle's root, which sits above the ground, still finds the ground under it.
    Vec3 searchExtents{4.0f, 8.0f, 4.0f};
    int maxSearchNodes = 4096;      // A* node pool of the route search
    int maxPathPolygons = 2048;     // longest polygon corridor of one route
    // A map whose voxel grid would exceed this many cells is built with coarser cells
    // (with a warning) so a huge map cannot exhaust memory.
    std::int64_t maxGridCells = 16'000'000;
};

// A navigation mesh over static geometry with A* route queries. Not thread-safe: queries
// share one search pool.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh from a triangle list (three indices per triangle). Bad input or a map
    // with no walkable ground writes a message to err and returns nullptr.
    static std::unique_ptr<NavMesh> build(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                                          const NavBuildSettings& settings, std::ostream& err);

    // A key for what build() makes of these inputs: the same triangles and settings give the same
    // key, so a kept mesh can stand in for building it again.
    static uint64_t buildKey(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                             const NavBuildSettings& settings);
    // The built mesh as bytes, to keep it and load it again without building (fromBytes).
    std::vector<uint8_t> toBytes() const;
    // A mesh kept by toBytes, with the query settings of `settings`; nullptr (with a message to
    // err) for bytes that are no such mesh.
    static std::unique_ptr<NavMesh> fromBytes(std::span<const uint8_t> bytes, const NavBuildSettings& settings,
                                              std::ostream& err);

    // Lets tests and debug overlays tell an empty surface from a rich one.
    int polygonCount() const;

    // Snaps a point onto the walkable surface; nullopt when no polygon lies within extents.
    std::optional<Vec3> nearestPoint(Vec3 point, Vec3 extents) const;

    // The route corners from `from` to `to`, both snapped onto the surface, start first and
    // goal last. nullopt when no polygon lies near either end (within searchExtents); an
    // empty vector when the goal cannot be reached from the start (Detour would otherwise
    // hand back a partial route to the closest reachable spot, which is not a route to the goal).
    std::optional<std::vector<Vec3>> findPath(Vec3 from, Vec3 to) const;

    // The settings the mesh was built with (the cell size may have been coarsened).
    const NavBuildSettings& settings() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    static std::unique_ptr<NavMesh> fromTile(unsigned char* data, int dataSize, const NavBuildSettings& settings,
                                             int polygons, std::ostream& err);
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
