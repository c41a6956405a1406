#pragma once
// Turns a ShapeDesc into a Bullet collision shape. Internal to the physics world.
#include <memory>
#include <string>

#include "platform/physics_types.hpp"

class btCollisionShape;
class btOptimizedBvh;
class btTriangleMesh;

namespace engine {

class BuildCache;
class GroundGrid;

// A built shape; a triangle mesh shape keeps its triangle store alive next to it, and the tree
// it walks when that was read back from the cache or built to be kept there.
struct BuiltShape {
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btOptimizedBvh> tree;
    std::unique_ptr<btCollisionShape> shape;
    ~BuiltShape();
    BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
};

class PhysicsShapeBuilder {
public:
    // Builds the shape, repairing sizes that are too small. Returns no shape (and says why in
    // `problem`) only when nothing sensible can be made. A mesh on a moving body becomes the
    // convex hull of its vertices, because Bullet cannot simulate a concave body.
    // A standing mesh laid out as `grid` (which must outlive the shape) hands its triangles to
    // contacts from the grid's cells. With `trees`, a standing mesh's triangle tree is read from
    // it when one was kept for the same triangles, and kept there when it had to be built: the
    // trees of a map's ground and rocks are most of a battle scene's physics set-up.
    static BuiltShape build(const ShapeDesc& desc, bool onMovingBody, std::string& problem,
                            const GroundGrid* grid = nullptr, BuildCache* trees = nullptr);
    // The grid behind a shape built from one, or null: contacts with it can skip the mesh.
    static const GroundGrid* gridOf(const btCollisionShape& shape);
};

} // namespace engine
