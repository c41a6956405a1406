// Standing meshes' triangle trees kept in the build cache: a tree read back is the tree the mesh
// shape builds for itself, node for node; a world on read trees plays bit for bit as one that
// built them; and kept bytes or files that are not a sound tree for the mesh (cut, overwritten,
// another mesh's, a changed header) are built again and kept anew, never trusted.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/build_cache.hpp"
#include "platform/kept_tree.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_shape_builder.hpp"
#include "platform/physics_world.hpp"
#include "tests/support/file_damage.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

ShapeDesc descOf(const Mesh& m) { return ShapeDesc::mesh(m.positions, m.indices); }

// A rolling ground (a grid), a rock small enough for the short leaf list and a mound too big for it.
std::vector<ShapeDesc> mapPieces(float bump) {
    const auto rolling = [bump](float x, float z) { return bump * (std::sin(x * 0.7f) + std::cos(z * 0.9f)); };
    return {descOf(Mesh::heightfield(40, 40, 12, 12, rolling)), descOf(Mesh::sphere(2.f, 12, 8)),
            descOf(Mesh::sphere(5.f, 24, 14))};
}

const Vec3 kPieceAt[] = {{0, 0, 0}, {-8, 0.5f, 4}, {9, -2.f, -6}};

// Boxes and balls dropped on every piece, then rays across them: the poses and hits, as raw bits.
std::vector<float> play(BuildCache* trees, const std::vector<ShapeDesc>& pieces) {
    PhysicsWorld world;
    world.keepTreesIn(trees);
    for (std::size_t i = 0; i < pieces.size(); ++i) world.addCollider(kStaticBody, pieces[i], Pose{kPieceAt[i]});
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
        BodyDesc d;
        d.mass = 1.f + i;
        d.pose.position = Vec3(-10.f + 2.f * i, 7.f + 0.3f * i, -6.f + i);
        const BodyId b = world.createBody(d);
        world.addCollider(b, i % 2 ? ShapeDesc::sphere(0.6f) : ShapeDesc::box(Vec3(0.5f, 0.3f, 0.8f)));
        bodies.push_back(b);
    }
    std::vector<float> out;
    for (int s = 0; s < 150; ++s) world.step(0.02f);
    for (BodyId b : bodies) {
        const Pose p = world.bodyPose(b);
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z});
    }
    for (int r = 0; r < 40; ++r) {
        const Vec3 from(-18.f + 0.9f * r, 15.f, -12.f + 0.6f * r);
        const auto hit = world.raycast(from, glm::normalize(Vec3(0.3f, -1.f, 0.2f)), 60.f);
        out.push_back(hit ? hit->distance : -1.f);
        out.push_back(hit ? float(hit->collider) : -1.f);
        if (hit) out.insert(out.end(), {hit->point.x, hit->point.y, hit->point.z, hit->normal.x, hit->normal.y, hit->normal.z});
    }
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The kept trees in the folder, as the cache names their files.
std::vector<std::filesystem::path> treeFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("tree-")) out.push_back(e.path());
    return out;
}

uint64_t keyOfFile(const std::filesystem::path& file) { return std::stoull(file.filename().string().substr(5, 16), nullptr, 16); }

const btBvhTriangleMeshShape& meshShape(const BuiltShape& b) {
    const auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(b.shape.get());
    if (!mesh) throw std::runtime_error("not a mesh shape");
    return *mesh;
}

// Everything a walk of the tree reads: its nodes, subtrees and quantization (seen through points
// quantized by it), and the shape's bounds.
void expectSameTree(const btBvhTriangleMeshShape& a, const btBvhTriangleMeshShape& b, const char* what) {
    btOptimizedBvh *ta = const_cast<btBvhTriangleMeshShape&>(a).getOptimizedBvh(),
                   *tb = const_cast<btBvhTriangleMeshShape&>(b).getOptimizedBvh();
    ASSERT_TRUE(ta && tb) << what;
    EXPECT_EQ(ta->isQuantized(), tb->isQuantized()) << what;
    const auto &na = ta->getQuantizedNodeArray(), &nb = tb->getQuantizedNodeArray();
    ASSERT_EQ(na.size(), nb.size()) << what;
    EXPECT_EQ(std::memcmp(&na[0], &nb[0], std::size_t(na.size()) * sizeof(btQuantizedBvhNode)), 0) << what;
    const auto &sa = ta->getSubtreeInfoArray(), &sb = tb->getSubtreeInfoArray();
    ASSERT_EQ(sa.size(), sb.size()) << what;
    EXPECT_EQ(std::memcmp(&sa[0], &sb[0], std::size_t(sa.size()) * sizeof(btBvhSubtreeInfo)), 0) << what;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.getLocalAabbMin()[i], b.getLocalAabbMin()[i]) << what;
        EXPECT_EQ(a.getLocalAabbMax()[i], b.getLocalAabbMax()[i]) << what;
    }
    const btVector3 low = a.getLocalAabbMin(), size = a.getLocalAabbMax() - a.getLocalAabbMin();
    for (int k = 0; k <= 20; ++k) {
        const btVector3 p = low + size * (btScalar(k) / 20) + btVector3(0.013f, -0.007f, 0.011f) * btScalar(k % 3);
        for (bool isMax : {false, true}) {
            unsigned short qa[3], qb[3];
            ta->quantizeWithClamp(qa, p, isMax);
            tb->quantizeWithClamp(qb, p, isMax);
            EXPECT_TRUE(qa[0] == qb[0] && qa[1] == qb[1] && qa[2] == qb[2]) << what << " point " << k;
        }
    }
}

} // namespace

TEST(KeptTrees, ATreeBuiltToKeepAndOneReadBackAreTheTreeTheShapeBuildsItself) {
    for (const ShapeDesc& piece : mapPieces(0.8f)) {
        std::string problem;
        const BuiltShape own = PhysicsShapeBuilder::build(piece, false, problem);
        BuildCache cache(std::nullopt);
        const BuiltShape kept = PhysicsShapeBuilder::build(piece, false, problem, nullptr, &cache);
        ASSERT_EQ(cache.counts({"tree"}).misses, 1);
        const BuiltShape read = PhysicsShapeBuilder::build(piece, false, problem, nullptr, &cache);
        ASSERT_EQ(cache.counts({"tree"}).memoryHits, 1);
        ASSERT_TRUE(read.tree) << "read back";
        expectSameTree(meshShape(own), meshShape(kept), "built to keep");
        expectSameTree(meshShape(own), meshShape(read), "read back");
    }
}

TEST(KeptTrees, AWorldOnReadTreesPlaysBitForBitAsOneThatBuiltThem) {
    test_support::TempDir tmp;
    const auto pieces = mapPieces(0.8f);
    const auto built = play(nullptr, pieces);
    {
        BuildCache first(tmp.path());
        EXPECT_TRUE(sameBits(play(&first, pieces), built)) << "keeping a tree changes nothing";
        EXPECT_EQ(first.counts({"tree"}).filesWritten, 3);
        EXPECT_TRUE(sameBits(play(&first, pieces), built)) << "the same launch, from memory";
        EXPECT_EQ(first.counts({"tree"}).memoryHits, 3);
    }
    BuildCache next(tmp.path());
    EXPECT_TRUE(sameBits(play(&next, pieces), built)) << "the next launch, from the files";
    EXPECT_EQ(next.counts({"tree"}).fileHits, 3);
    EXPECT_EQ(next.counts({"tree"}).filesWritten, 0);

    // Other triangles are another key: a changed ground builds its tree again, the rocks do not.
    BuildCache changed(tmp.path());
    const auto other = mapPieces(1.1f);
    EXPECT_TRUE(sameBits(play(&changed, other), play(nullptr, other)));
    EXPECT_EQ(changed.counts({"tree"}).fileHits, 2);
    EXPECT_EQ(changed.counts({"tree"}).filesWritten, 1);
}

TEST(KeptTrees, CutOrOverwrittenFilesAreBuiltAgainAndWrittenAnew) {
    const auto pieces = mapPieces(0.8f);
    const auto built = play(nullptr, pieces);
    const auto damages = test_support::fileDamages();
    for (const auto& [what, damage] : damages) {
        test_support::TempDir tmp;
        {
            BuildCache first(tmp.path());
            play(&first, pieces);
        }
        const auto files = treeFiles(tmp.path());
        ASSERT_EQ(files.size(), 3u) << what;
        for (const auto& f : files) damage(f);
        {
            BuildCache next(tmp.path());
            EXPECT_TRUE(sameBits(play(&next, pieces), built)) << what;
            EXPECT_EQ(next.counts({"tree"}).fileHits, 0) << what;
            EXPECT_EQ(next.counts({"tree"}).filesWritten, 3) << what;
        }
        BuildCache after(tmp.path());
        EXPECT_TRUE(sameBits(play(&after, pieces), built)) << what;
        EXPECT_EQ(after.counts({"tree"}).fileHits, 3) << what << ": the trees written anew are read";
    }
}

TEST(KeptTrees, BytesThatAreNoSoundTreeForTheMeshAreBuiltAgain) {
    // One piece at a time, so each kept tree's key is known from the one file it leaves.
    const std::vector<ShapeDesc> rock = {mapPieces(0.8f)[1]}, mound = {mapPieces(0.8f)[2]};
    test_support::TempDir rockDir, moundDir;
    BuildCache rockCache(rockDir.path()), moundCache(moundDir.path());
    play(&rockCache, rock);
    play(&moundCache, mound);
    const uint64_t rockKey = keyOfFile(treeFiles(rockDir.path()).at(0)), moundKey = keyOfFile(treeFiles(moundDir.path()).at(0));
    const BuildCache::Bytes rockTree = *rockCache.find("tree", rockKey), moundTree = *moundCache.find("tree", moundKey);
    constexpr std::size_t kHeader = 96, kQuantization = 56, kFirstNode = kHeader;

    const auto firstLeaf = [](const BuildCache::Bytes& b) {
        for (std::size_t at = kFirstNode; at + 16 <= b.size(); at += 16) {
            int32_t v;
            std::memcpy(&v, b.data() + at + 12, 4);
            if (v >= 0) return at;
        }
        return std::size_t(0);
    };
    const std::vector<std::pair<const char*, std::function<BuildCache::Bytes()>>> damaged = {
        {"cut short", [&] { return BuildCache::Bytes(rockTree.begin(), rockTree.end() - 16); }},
        {"only the header", [&] { return BuildCache::Bytes(rockTree.begin(), rockTree.begin() + kHeader); }},
        {"another mesh's tree", [&] { return moundTree; }},
        {"a changed mark", [&] { auto b = rockTree; b[0] ^= 1; return b; }},
        {"bounds that are not numbers", [&] { auto b = rockTree; std::memset(b.data() + 8, 0xff, 4); return b; }},
        {"a quantization that is not the bounds'", [&] { auto b = rockTree; b[kQuantization] ^= 4; return b; }},
        {"another mesh's tree under this mesh's count", [&] {
             // Past the header's check, the tree itself does not fit the rock's triangles.
             auto b = moundTree;
             std::memcpy(b.data() + 4, rockTree.data() + 4, 4);
             return b;
         }},
        {"a leaf naming a triangle past the mesh", [&] {
             auto b = rockTree;
             const int32_t past = 1 << 20;
             std::memcpy(b.data() + firstLeaf(b) + 12, &past, 4);
             return b;
         }},
        {"a branch skipping out of the tree", [&] {
             auto b = rockTree;
             const int32_t far = -(1 << 20);
             std::memcpy(b.data() + kFirstNode + 12, &far, 4); // the root is a branch
             return b;
         }},
    };
    const auto built = play(nullptr, rock);
    for (const auto& [what, bytes] : damaged) {
        BuildCache cache(std::nullopt);
        cache.store("tree", rockKey, bytes());
        EXPECT_TRUE(sameBits(play(&cache, rock), built)) << what;
        // The tree built instead is kept in place of the bad bytes.
        EXPECT_EQ(*cache.find("tree", rockKey), rockTree) << what;
    }
}
