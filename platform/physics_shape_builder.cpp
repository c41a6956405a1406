#include "platform/physics_shape_builder.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ground_grid.hpp"
#include "platform/kept_tree.hpp"

namespace engine {

BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() {
    // The mesh shape refers to the triangle store and its tree, so it must go first.
    shape.reset();
    tree.reset();
    triangles.reset();
}
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

namespace {

constexpr float kMinSize = 0.01f;
constexpr float kHullMargin = 0.01f;
// Below this many triangles a tree builds about as fast as its kept bytes are found and read.
constexpr int kKeptTreeTriangles = 48;

// A mesh shape's tree: with no slot the shape builds its own as ever; with one, it takes the tree
// in the slot, or builds one into it over its own bounds (the same tree) so that it can be kept.
using TreeSlot = std::unique_ptr<KeptTree>;
void takeTree(btBvhTriangleMeshShape& shape, TreeSlot* slot) {
    if (!slot) return;
    if (!*slot) *slot = KeptTree::builtFor(shape);
    shape.setOptimizedBvh(slot->get());
}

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
    GridGroundShape(btStridingMeshInterface* mesh, const GroundGrid& grid, TreeSlot* tree)
        : btBvhTriangleMeshShape(mesh, true, tree == nullptr), m_grid(grid) {
        takeTree(*this, tree);
    }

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

// A small standing mesh (a rock, a slab, a ramp, a wall). Bullet asks it for the triangles under
// each nearby part's box in every step, and walks its quantized tree to answer. Here the tree's
// leaves are kept in the order the tree walk meets them, in runs of a few with the box round each
// run, and a triangle is handed over when its own box meets the asked box. Every caller in the
// physics library drops a triangle whose box misses the one it asked with, and the tree hands
// over a superset of those, so callers see the same triangles in the same order, for a handful of
// box tests instead of the tree walk.
class SmallMeshShape : public btBvhTriangleMeshShape {
public:
    static constexpr int kMaxTriangles = 256;

    SmallMeshShape(btStridingMeshInterface* mesh, TreeSlot* tree) : btBvhTriangleMeshShape(mesh, true, tree == nullptr) {
        takeTree(*this, tree);
        m_ready = listLeaves();
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override {
        if (!m_ready) return btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        const float lowX = aabbMin.x(), lowY = aabbMin.y(), lowZ = aabbMin.z();
        const float highX = aabbMax.x(), highY = aabbMax.y(), highZ = aabbMax.z();
        const auto misses = [&](const Box& b) {
            return b.low[0] > highX || b.high[0] < lowX || b.low[2] > highZ || b.high[2] < lowZ || b.low[1] > highY ||
                   b.high[1] < lowY;
        };
        const std::size_t n = m_leaves.size();
        for (std::size_t run = 0; run < m_runs.size(); ++run) {
            if (misses(m_runs[run])) continue;
            const std::size_t end = std::min(n, (run + 1) * kRun);
            for (std::size_t k = run * kRun; k < end; ++k) {
                const Leaf& leaf = m_leaves[k];
                if (misses(leaf.box)) continue;
                btVector3 corners[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
                callback->processTriangle(corners, leaf.part, leaf.index);
            }
        }
    }

private:
    static constexpr std::size_t kRun = 8;
    struct Box {
        float low[3], high[3];
    };
    struct Leaf {
        btVector3 corners[3];
        Box box;
        int part, index;
    };

    // The tree's leaves in its own order, each with its triangle's corners as the tree walk reads
    // them; false (and the tree walked as ever) for a mesh laid out in any other way.
    bool listLeaves() {
        btOptimizedBvh* bvh = getOptimizedBvh();
        const btStridingMeshInterface* mesh = getMeshInterface();
        if (!bvh || !bvh->isQuantized() || !mesh || mesh->getNumSubParts() != 1) return false;
        const unsigned char *vertices = nullptr, *indices = nullptr;
        int numVertices = 0, vertexStride = 0, indexStride = 0, numFaces = 0;
        PHY_ScalarType vertexType, indexType;
        mesh->getLockedReadOnlyVertexIndexBase(&vertices, numVertices, vertexType, vertexStride, &indices, indexStride, numFaces,
                                               indexType, 0);
        const bool plain = vertexType == PHY_FLOAT && indexType == PHY_INTEGER && numFaces > 0 && numFaces <= kMaxTriangles;
        const btVector3& scale = mesh->getScaling();
        // A tree of n leaves has 2n - 1 nodes, stored one after the other in the order it is walked.
        const auto& nodes = bvh->getQuantizedNodeArray();
        std::vector<char> seen(std::size_t(std::max(numFaces, 0)), 0);
        if (plain && nodes.size() >= 2 * numFaces - 1)
            for (int i = 0; i < 2 * numFaces - 1; ++i) {
                const btQuantizedBvhNode& node = nodes[i];
                if (!node.isLeafNode()) continue;
                const int part = node.getPartId(), t = node.getTriangleIndex();
                if (part != 0 || t < 0 || t >= numFaces || seen[std::size_t(t)]) break;
                seen[std::size_t(t)] = 1;
                Leaf leaf;
                leaf.part = part;
                leaf.index = t;
                const auto* corner = reinterpret_cast<const unsigned int*>(indices + std::size_t(t) * std::size_t(indexStride));
                for (int j = 2; j >= 0; --j) {
                    const auto* v = reinterpret_cast<const float*>(vertices + std::size_t(corner[j]) * std::size_t(vertexStride));
                    leaf.corners[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
                }
                for (int a = 0; a < 3; ++a) {
                    leaf.box.low[a] = btMin(btMin(leaf.corners[0][a], leaf.corners[1][a]), leaf.corners[2][a]);
                    leaf.box.high[a] = btMax(btMax(leaf.corners[0][a], leaf.corners[1][a]), leaf.corners[2][a]);
                }
                m_leaves.push_back(leaf);
            }
        mesh->unLockReadOnlyVertexBase(0);
        if (!plain || int(m_leaves.size()) != numFaces) {
            m_leaves.clear();
            return false;
        }
        for (std::size_t start = 0; start < m_leaves.size(); start += kRun) {
            Box run = m_leaves[start].box;
            for (std::size_t k = start + 1; k < std::min(m_leaves.size(), start + kRun); ++k)
                for (int a = 0; a < 3; ++a) {
                    run.low[a] = std::min(run.low[a], m_leaves[k].box.low[a]);
                    run.high[a] = std::max(run.high[a], m_leaves[k].box.high[a]);
                }
            m_runs.push_back(run);
        }
        return true;
    }

    std::vector<Leaf> m_leaves;
    std::vector<Box> m_runs; // the box round each run of kRun leaves
    bool m_ready = false;
};

// A plain mesh shape, with its tree from a slot or its own.
class TreeMeshShape : public btBvhTriangleMeshShape {
public:
    TreeMeshShape(btStridingMeshInterface* mesh, TreeSlot* tree) : btBvhTriangleMeshShape(mesh, true, tree == nullptr) {
        takeTree(*this, tree);
    }
};

} // namespace

const GroundGrid* PhysicsShapeBuilder::gridOf(const btCollisionShape& shape) {
    const auto* g = dynamic_cast<const GridGroundShape*>(&shape);
    return g ? &g->grid() : nullptr;
}

BuiltShape PhysicsShapeBuilder::build(const ShapeDesc& desc, bool onMovingBody, std::string& problem, const GroundGrid* grid,
                                      BuildCache* trees) {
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
        // A kept tree comes with the bounds the shape had when it was built, so the shape takes
        // them as they were instead of walking its triangles for them.
        const bool keep = trees && kept >= kKeptTreeTriangles;
        uint64_t key = 0;
        TreeSlot tree;
        if (keep) {
            key = KeptTree::keyOf(*tris);
            if (const auto bytes = trees->find(KeptTree::kKind, key)) tree = KeptTree::read(*bytes, kept);
            if (tree) tris->setPremadeAabb(tree->meshMin(), tree->meshMax());
        }
        const bool fresh = keep && !tree;
        TreeSlot* slot = keep ? &tree : nullptr;
        std::unique_ptr<btBvhTriangleMeshShape> mesh;
        // A grid's triangle indices are the mesh's own only while no triangle was dropped.
        if (grid && kept * 3 == static_cast<int>(idx.size())) mesh = std::make_unique<GridGroundShape>(tris.get(), *grid, slot);
        else if (kept <= SmallMeshShape::kMaxTriangles) mesh = std::make_unique<SmallMeshShape>(tris.get(), slot);
        else mesh = std::make_unique<TreeMeshShape>(tris.get(), slot);
        if (fresh) {
            auto bytes = tree->bytes(*mesh, kept);
            if (!bytes.empty()) trees->store(KeptTree::kKind, key, std::move(bytes));
        }
        out.tree = std::move(tree);
        out.shape = std::move(mesh);
        out.triangles = std::move(tris);
        return out;
    }
    }
    problem += "unknown shape kind; ";
    return out;
}

} // namespace engine
