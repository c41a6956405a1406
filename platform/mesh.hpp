#pragma once
// Triangle meshes built from primitives. Vehicles, props and maps are assembled from these shapes
// with merge(); the GPU copy is made lazily by the renderer the first time a mesh is drawn.
#include "types.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The GPU buffers of one mesh. Owned through the mesh; freed by the renderer that made them,
// on its next frame, because a mesh may die while no GL context is current.
struct MeshGpu;

// Copying a mesh copies its triangles, never its GPU buffers (each copy uploads its own).
class MeshGpuSlot {
public:
    MeshGpuSlot() = default;
    MeshGpuSlot(const MeshGpuSlot&) {}
    MeshGpuSlot& operator=(const MeshGpuSlot&) { m_gpu.reset(); return *this; }
    MeshGpuSlot(MeshGpuSlot&&) noexcept = default;
    MeshGpuSlot& operator=(MeshGpuSlot&&) noexcept = default;
    std::shared_ptr<MeshGpu>& get() const { return m_gpu; }

private:
    mutable std::shared_ptr<MeshGpu> m_gpu;
};

struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// Front faces wind so that cross(b - a, c - a) points out of the surface (clockwise as the viewer
// sees it in our left-handed world). The renderer culls the other side.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    // Set by a model maker whose tests check that no face of this mesh lies in one plane with an
    // overlapping, same-facing face of another of its meshes: the renderer may then draw such
    // meshes in any order, where it keeps the order of those that might share a plane.
    bool planesApart = false;
    // Bump after editing the vectors so the renderer uploads the new triangles.
    uint64_t version = 1;
    MeshGpuSlot gpu;

    void markChanged() { ++version; }
    // A mesh the renderer can draw: matching attribute counts and every index in range.
    bool valid() const;
    size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;
    // Appends another mesh moved by a transform; a mirroring transform keeps faces pointing outward.
    void merge(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));

    // Builders. All shapes are centred on the origin unless said otherwise; sizes below 0 are
    // taken as their absolute value and tessellation counts are raised to a usable minimum.
    static Mesh box(Vec3 size);
    static Mesh sphere(float radius, int segments = 24, int rings = 16);
    // Axis along y, from -height/2 to +height/2, with caps.
    static Mesh cylinder(float radius, float height, int segments = 24);
    // Base at y = -height/2, tip at +height/2.
    static Mesh cone(float radius, float height, int segments = 24);
    // Total height includes the two half-sphere ends (at least 2 * radius).
    static Mesh capsule(float radius, float height, int segments = 24, int rings = 8);
    // Lies in the xz plane facing +y, subdivided for fog and lighting over large floors.
    static Mesh plane(float width, float depth, int divisionsX = 1, int divisionsZ = 1);
    // A ramp: full height at +z, a sharp edge at -z, so driving along +z climbs it.
    static Mesh wedge(Vec3 size);
    // A ring in the xz plane around y (torus), for wheels, hoops and capture-point marks.
    static Mesh ring(float majorRadius, float minorRadius, int segments = 32, int sides = 12);
    // Terrain over x in [0, width], z in [0, depth], height from the function; normals follow the slope.
    // A primitive by its scene-file name, sized by one vector: box and wedge x, y, z; sphere x is the
    // diameter; cylinder, cone and capsule x is the diameter and y the height; plane x by z; ring x is
    // the outer diameter and y the tube thickness. False for a name it does not know.
    static bool fromShape(std::string_view shape, Vec3 size, Mesh& out);
    static Mesh heightfield(float width, float depth, int cellsX, int cellsZ,
                            const std::function<float(float x, float z)>& height);
};

} // namespace engine
