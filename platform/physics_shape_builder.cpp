#include "platform/physics_shape_builder.hpp"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/ground_grid.hpp"

namespace engine {

BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() {
    // The mesh shape refers to the triangle store, so it must go first.
    shape.reset();
    triangles.reset();
}
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

namespace {

constexpr float kMinSize = 0.01f;
constexpr float kHullMargin = 0.01f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float repaired(float value, const char* what, std::string& problem) {
    if (value >= kMinSize) return value;
    problem += std::string(what) + " " + std::to_string(value) + " is too small, using " + std::to_string(kMinSize) + "; ";
    return kMinSize;
}

std::unique_ptr<btCollisionShape> hullOf(const std::vector<Vec3>& points) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : points) hull->addPoint(btVector3(p.x, p.y, p.z), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
}

// A ground laid out as a grid of heights. Bullet asks a mesh for the triangles under a body's box
// each step, once for each of the body's parts; the grid answers from the few cells under the
// box, skipping those whose heights stay below or above it, instead of walking the triangle tree.
// The triangles are the mesh's own, in its own order and with its own indices; everything else
// (rays of Bullet's, sweeps) still uses the tree.
class GridGroundShape : public btBvhTriangleMeshShape {
public:
    GridGroundShape(btStridingMeshInterface* mesh, const GroundGrid& grid) : btBvhTriangleMeshShape(mesh, true, true), m_grid(grid) {}

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
        const Vec3 low(aabbMin.x(), aabbMin.y(), aabbMin.z()), high(aabbMax.x(), aabbMax.y(), aabbMax.z());
        m_grid.trianglesUnder(low, high, [&](int t) {
            btVector3 corners[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3& p = m_grid.corner(t, k);
                corners[k] = btVector3(p.x, p.y, p.z);
            }
            callback->processTriangle(corners, 0, t);
        });
    }

    const GroundGrid& grid() const { return m_grid; }

private:
    const GroundGrid& m_grid;
};

} // namespace

const GroundGrid* PhysicsShapeBuilder::gridOf(const btCollisionShape& shape) {
    const auto* g = dynamic_cast<const GridGroundShape*>(&shape);
    return g ? &g->grid() : nullptr;
}

BuiltShape PhysicsShapeBuilder::build(const ShapeDesc& desc, bool onMovingBody, std::string& problem, const GroundGrid* grid) {
    BuiltShape out;
    switch (desc.kind) {
    case ShapeDesc::Kind::Box: {
        if (!finite(desc.halfExtents)) { problem += "box half extents are not finite; "; return out; }
        const float x = repaired(desc.halfExtents.x, "box half extent x", problem);
        const float y = repaired(desc.halfExtents.y, "box half extent y", problem);
        const float z = repaired(desc.halfExtents.z, "box half extent z", problem);
        out.shape = std::make_unique<btBoxShape>(btVector3(x, y, z));
        // Bullet keeps the box margin inside the half extents; a thin box needs a thinner margin.
        const float smallest = std::min(x, std::min(y, z));
        if (smallest < 0.04f * 2.f) out.shape->setMargin(smallest * 0.5f);
        return out;
    }
    case ShapeDesc::Kind::Sphere: {
        if (!std::isfinite(desc.radius)) { problem += "sphere radius is not finite; "; return out; }
        out.shape = std::make_unique<btSphereShape>(repaired(desc.radius, "sphere radius", problem));
        return out;
    }
    case ShapeDesc::Kind::Capsule: {
        if (!std::isfinite(desc.radius) || !std::isfinite(desc.height)) { problem += "capsule size is not finite; "; return out; }
        const float r = repaired(desc.radius, "capsule radius", problem);
        // A capsule shorter than its two caps is a sphere: the straight part cannot be negative.
        const float straight = std::max(0.f, desc.height - 2.f * r);
        out.shape = std::make_unique<btCapsuleShape>(r, straight);
        return out;
    }
    case ShapeDesc::Kind::Convex: {
        std::vector<Vec3> pts;
        for (const Vec3& p : desc.points)
            if (finite(p)) pts.push_back(p);
        if (pts.size() != desc.points.size()) problem += "convex shape: dropped points that are not finite; ";
        if (pts.empty()) { problem += "convex shape has no points; "; return out; }
        out.shape = hullOf(pts);
        return out;
    }
    case ShapeDesc::Kind::Mesh: {
        const auto& v = desc.points;
        const auto& idx = desc.indices;
        if (idx.size() % 3 != 0) problem += "mesh index count is not a multiple of 3, ignoring the tail; ";
        auto tris = std::make_unique<btTriangleMesh>(true, false);
        int kept = 0;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
            const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            if (!finite(a) || !finite(b) || !finite(c)) continue;
            if (glm::length(glm::cross(b - a, c - a)) <= 1e-12f) continue; // degenerate triangle
            tris->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
            ++kept;
        }
        if (kept * 3 != static_cast<int>(idx.size() - idx.size() % 3))
            problem += "mesh: skipped " + std::to_string(idx.size() / 3 - kept) + " bad triangles; ";
        if (kept == 0) { problem += "mesh has no usable triangles; "; return out; }
        if (onMovingBody) {
            problem += "a triangle mesh cannot move, using the convex hull of its vertices; ";
            std::vector<Vec3> pts;
            for (const Vec3& p : v)
                if (finite(p)) pts.push_back(p);
            out.shape = hullOf(pts);
            return out;
        }
        // A grid's triangle indices are the mesh's own only while no triangle was dropped.
        if (grid && kept * 3 == static_cast<int>(idx.size())) out.shape = std::make_unique<GridGroundShape>(tris.get(), *grid);
        else out.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true, true);
        out.triangles = std::move(tris);
        return out;
    }
    }
    problem += "unknown shape kind; ";
    return out;
}

} // namespace engine
