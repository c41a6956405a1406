// Standing meshes' triangle trees kept in the build cache: a world whose trees were read back plays
// bit for bit as one that built them, and kept bytes that are not a sound tree for the mesh (cut
// short, another mesh's, a changed header) are built again, never trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/build_cache.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_world.hpp"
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

// The kept trees in the folder, by key, as the cache names their files.
std::vector<uint64_t> treeKeys(const std::filesystem::path& dir) {
    std::vector<uint64_t> keys;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("tree-")) keys.push_back(std::stoull(name.substr(5, 16), nullptr, 16));
    }
    return keys;
}

} // namespace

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

TEST(KeptTrees, BytesThatAreNoSoundTreeForTheMeshAreBuiltAgain) {
    // One piece at a time, so each kept tree's key is known from the one file it leaves.
    const std::vector<ShapeDesc> rock = {mapPieces(0.8f)[1]}, mound = {mapPieces(0.8f)[2]};
    test_support::TempDir rockDir, moundDir;
    BuildCache rockCache(rockDir.path()), moundCache(moundDir.path());
    play(&rockCache, rock);
    play(&moundCache, mound);
    const uint64_t rockKey = treeKeys(rockDir.path()).at(0), moundKey = treeKeys(moundDir.path()).at(0);
    const BuildCache::Bytes rockTree = *rockCache.find("tree", rockKey), moundTree = *moundCache.find("tree", moundKey);

    const std::vector<std::pair<const char*, std::function<BuildCache::Bytes()>>> damaged = {
        {"cut short", [&] { return BuildCache::Bytes(rockTree.begin(), rockTree.end() - 16); }},
        {"only the header", [&] { return BuildCache::Bytes(rockTree.begin(), rockTree.begin() + 32); }},
        {"another mesh's tree", [&] { return moundTree; }},
        {"a changed mark", [&] { auto b = rockTree; b[0] ^= 1; return b; }},
        {"bounds that are not numbers", [&] { auto b = rockTree; std::memset(b.data() + 8, 0xff, 4); return b; }},
        {"another mesh's tree under this mesh's count", [&] {
             // Past the header's check, the tree itself does not fit the rock's triangles.
             auto b = moundTree;
             std::memcpy(b.data() + 4, rockTree.data() + 4, 4);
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
