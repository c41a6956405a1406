#pragma once
// The triangle tree of a standing mesh, kept as bytes between launches. Building the trees of a
// map's ground and rocks is most of a battle scene's physics set-up, and a tree depends on
// nothing but the mesh's triangles, so it is built once and read back after.
//
// A tree read back is a tree of our own type, whose node arrays are filled from the bytes: the
// mesh shape gets a real tree object, not a buffer laid out to look like one.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <cstdint>
#include <memory>

#include "platform/build_cache.hpp"

namespace engine {

class KeptTree : public btOptimizedBvh {
public:
    // The cache's name for kept trees.
    static constexpr const char* kKind = "tree";

    // The key of a mesh's tree: its triangles as stored, with this build of the game and of the
    // physics library, so a tree is only ever read for the very triangles it was built from.
    static uint64_t keyOf(const btStridingMeshInterface& mesh);

    // Built for the shape as the shape would build its own: the same tree, node for node.
    static std::unique_ptr<KeptTree> builtFor(const btBvhTriangleMeshShape& shape);

    // The tree in `bytes`, or nothing when they are not a sound tree for a mesh of `triangles`
    // triangles (cut, overwritten, another mesh's): then it must be built.
    static std::unique_ptr<KeptTree> read(const BuildCache::Bytes& bytes, int triangles);

    // The bytes that keep this tree and the bounds of the shape it was built for, which a
    // shape made again for the same triangles takes as they were instead of walking them.
    BuildCache::Bytes bytes(const btBvhTriangleMeshShape& shape, int triangles) const;

    // The bounds of the shape the tree was built for (valid on a tree read back).
    const btVector3& meshMin() const { return m_meshMin; }
    const btVector3& meshMax() const { return m_meshMax; }

private:
    btVector3 m_meshMin{0, 0, 0}, m_meshMax{0, 0, 0};
};

} // namespace engine
