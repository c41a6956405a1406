// Kept builds: what comes back is what was stored, a damaged or foreign file is a miss (never an
// error), a folder that cannot be written costs only the time, and a navigation mesh loaded from
// its bytes routes as the one built.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/build_cache.hpp"
#include "platform/nav_mesh.hpp"
#include "tests/platform/nav_test_map.hpp"
#include "tests/support/temp_dir.hpp"

using engine::BuildCache;

namespace {

// Byte i is (i * 31 + 7) mod 256: 7, 38, 69 and so on, with byte 8 at 255 and byte 9 wrapping to
// 30. Neighbours always differ, so contents shifted by one byte do not compare equal.
BuildCache::Bytes sample(size_t n)
{
    BuildCache::Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 31 + 7);
    return b;
}

} // namespace

// Two caches over one folder stand in for two launches. The counters tell which way each answer
// came, since the bytes alone would look the same from memory or from disk.
TEST(BuildCache, KeptBytesComeBackFromMemoryThenFromTheFileInANewLaunch)
{
    test_support::TempDir tmp;
    const auto bytes = sample(1000);
    {
        BuildCache cache(tmp.path());
        EXPECT_EQ(cache.find("ground", 42), nullptr);
        cache.store("ground", 42, bytes);
        auto again = cache.find("ground", 42);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again, bytes);
        EXPECT_EQ(cache.counts().memoryHits, 1);
        EXPECT_EQ(cache.counts().filesWritten, 1);
        EXPECT_EQ(cache.find("ground", 43), nullptr) << "another key is another thing";
        EXPECT_EQ(cache.find("navmesh", 42), nullptr) << "another kind is another thing";
    }
    // This cache has stored nothing itself, so its first find can only be answered from the file
    // the earlier one wrote.
    BuildCache next(tmp.path());
    auto loaded = next.find("ground", 42);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, bytes);
    EXPECT_EQ(next.counts().fileHits, 1);
    next.find("ground", 42);
    EXPECT_EQ(next.counts().memoryHits, 1) << "read once, then kept in memory";
    // Forgetting drops the copy in memory alone, so the next find goes to disk again and the file
    // hits rise from 1 to 2.
    next.forget("ground", 42);
    auto reread = next.find("ground", 42);
    ASSERT_NE(reread, nullptr) << "a forgotten thing is still in its file";
    EXPECT_EQ(*reread, bytes);
    EXPECT_EQ(next.counts().fileHits, 2);
    // Nothing is left half-written beside the file.
    int files = 0;
    // The count of one also shows that the lookups that missed, key 43 and the other kind, left no
    // file behind. The cast to void quiets the unused variable warning.
    for (const auto& f : std::filesystem::directory_iterator(tmp.path())) ++files, (void)f;
    EXPECT_EQ(files, 1);
}

TEST(BuildCache, ADamagedOrForeignFileIsAMissAndIsWrittenAgain)
{
    const auto bytes = sample(4096);
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    } cases[] = {
        {"a byte of the contents flipped",
         [](const auto& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Opening for both reading and writing keeps the old contents, so one byte changes
             // and the length stays. With contents starting at 32, this is sample byte 1000: 31007
             // mod 256 is 0x1f, so writing 0x5a really alters it.
             io.seekp(32 + 1000);
             io.put(char(0x5a));
         }},
        {"the header's magic changed",
         [](const auto& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.put('X');
         }},
        {"cut short", [](const auto& f) { std::filesystem::resize_file(f, 2000); }},
        {"cut inside the header", [](const auto& f) { std::filesystem::resize_file(f, 10); }},
        {"empty", [](const auto& f) { std::filesystem::resize_file(f, 0); }},
        {"a byte too many", [](const auto& f) { std::ofstream(f, std::ios::app | std::ios::binary).put('!'); }},
        {"another key's file under this name",
         [](const auto& f) {
             BuildCache other(f.parent_path() / "other");
             // This file is whole and holds as many content bytes as the real one, so neither its
             // length nor its own soundness gives it away. A cache going by the file name alone
             // would hand back 4096 ones.
             other.store("ground", 99, BuildCache::Bytes(4096, 1));
             std::filesystem::copy_file(*other.fileFor("ground", 99), f,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        test_support::TempDir tmp;
        // The temporary cache is gone at the end of the statement, taking its memory with it, so
        // the find after the damage has to face the file.
        BuildCache(tmp.path()).store("ground", 7, bytes);
        const auto file = *BuildCache(tmp.path()).fileFor("ground", 7);
        c.damage(file);
        BuildCache cache(tmp.path());
        EXPECT_EQ(cache.find("ground", 7), nullptr) << c.what;
        // The count tells a file that was read and refused from one that was simply not there, as
        // both give null.
        EXPECT_EQ(cache.counts().badFiles, 1) << c.what;
        cache.store("ground", 7, bytes);
        // The cache that stored the bytes again could answer from memory; only a fresh one proves
        // that the file was replaced.
        BuildCache mended(tmp.path());
        auto back = mended.find("ground", 7);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(*back, bytes) << c.what;
    }
}

TEST(BuildCache, AFolderThatCannotBeWrittenOnlyCostsTime)
{
    test_support::TempDir tmp;
    // A plain file where a parent folder should be stops the folder being made for any user, even
    // root, whom permission bits would not stop.
    test_support::writeBytes(tmp / "file", "not a folder");
    for (const std::optional<std::filesystem::path>& dir :
         {std::optional<std::filesystem::path>(tmp / "file" / "zolt"), std::optional<std::filesystem::path>()}) {
        BuildCache cache(dir);
        EXPECT_EQ(cache.find("navmesh", 1), nullptr);
        cache.store("navmesh", 1, sample(10));
        EXPECT_EQ(cache.counts().filesWritten, 0);
        auto kept = cache.find("navmesh", 1);
        ASSERT_NE(kept, nullptr) << "still kept in memory";
        EXPECT_EQ(*kept, sample(10));
    }
}

TEST(BuildCache, TheFolderFollowsXdgCacheHomeThenHome)
{
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv gave.
    // The pointers themselves are later used only to tell set from unset.
    const std::string keepCache = savedCache ? savedCache : "", keepHome = savedHome ? savedHome : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(BuildCache::defaultDir(), std::filesystem::path("/somewhere/cache/zolt"));
    setenv("XDG_CACHE_HOME", "relative/cache", 1); // not absolute: ignored
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(BuildCache::defaultDir(), std::filesystem::path("/home/player/.cache/zolt"));
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", "", 1);
    EXPECT_EQ(BuildCache::defaultDir(), std::nullopt) << "memory only";
    // The checks above are EXPECTs, so a failed one still reaches this restoring. XDG_CACHE_HOME
    // is already unset here and needs work only if it had a value, while HOME is now empty and
    // must be removed if it was unset before.
    if (savedCache) setenv("XDG_CACHE_HOME", keepCache.c_str(), 1);
    if (savedHome) setenv("HOME", keepHome.c_str(), 1);
    else unsetenv("HOME");
}

TEST(NavMeshBytes, AMeshLoadedFromItsBytesRoutesAsTheOneBuilt)
{
    const auto map = engine::test::testMap();
    std::ostringstream err;
    auto built = engine::NavMesh::build(map.vertices, map.indices, engine::NavBuildSettings{}, err);
    ASSERT_NE(built, nullptr) << err.str();
    const auto bytes = built->toBytes();
    auto loaded = engine::NavMesh::fromBytes(bytes, engine::NavBuildSettings{}, err);
    ASSERT_NE(loaded, nullptr) << err.str();
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    // Writing the loaded mesh out again must give identical bytes, which catches a field lost on
    // loading even if no route below depends on it.
    EXPECT_EQ(loaded->toBytes(), bytes);
    for (auto [from, to] : {std::pair{engine::Vec3{5, 0, 5}, engine::Vec3{55, 0, 5}},
                            std::pair{engine::Vec3{5, 0, 5}, engine::Vec3{45, 3, 10}},
                            std::pair{engine::Vec3{5, 0, 5}, engine::Vec3{86, 0, 6}}})
        EXPECT_EQ(loaded->findPath(from, to), built->findPath(from, to));

    // The key follows the triangles and the settings.
    const auto key = engine::NavMesh::buildKey(map.vertices, map.indices, engine::NavBuildSettings{});
    EXPECT_EQ(key, engine::NavMesh::buildKey(map.vertices, map.indices, engine::NavBuildSettings{}));
    auto moved = map.vertices;
    // A single vertex raised by 0.01 must be enough to change the key, or a mesh kept for the old
    // ground would be used for the new.
    moved[0].y += 0.01f;
    EXPECT_NE(key, engine::NavMesh::buildKey(moved, map.indices, engine::NavBuildSettings{}));
    engine::NavBuildSettings wider;
    wider.agentRadius = 2;
    EXPECT_NE(key, engine::NavMesh::buildKey(map.vertices, map.indices, wider));

    // Bytes that are no mesh are refused, not loaded.
    for (auto junk : {std::vector<uint8_t>{}, std::vector<uint8_t>(12, 0), std::vector<uint8_t>(bytes.size(), 0xab)}) {
        std::ostringstream quiet;
        // The third junk has the real mesh's length, so a check on size alone would not refuse it.
        EXPECT_EQ(engine::NavMesh::fromBytes(junk, engine::NavBuildSettings{}, quiet), nullptr) << junk.size();
    }
}
