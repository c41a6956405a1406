// A battle map's ground picture, the rock picture, the ground mesh and the navigation mesh are made
// once: a second entry to the map, and the next launch, get the same pictures, ground and routes
// without making them, and a damaged cache file is made again instead of being shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/game_setup.hpp"
#include "assets/control_pictures.hpp"
#include "assets/map_builder.hpp"
#include "platform/asset_root.hpp"
#include "platform/build_cache.hpp"
#include "platform/engine.hpp"
#include "platform/mesh.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/prefs_store.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// What a player would notice of the two: the picture, the mesh's size and a route across the map.
struct MapResult {
    std::vector<uint8_t> picture;
    int polygons = 0;
    std::vector<engine::Vec3> route;
    engine::BuildCache::Counts counts;
    bool operator==(const MapResult& o) const
    {
        return picture == o.picture && polygons == o.polygons && route == o.route;
    }
};

class MapCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* saved = std::getenv("XDG_CACHE_HOME");
        if (saved) m_saved = saved;
        setenv("XDG_CACHE_HOME", tmp.path().c_str(), 1);
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
    }
    void TearDown() override
    {
        engine::bindPrefs(nullptr);
        if (m_saved) setenv("XDG_CACHE_HOME", m_saved->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }

    // A launch that enters the map `visits` times, with another scene and its clean-up in between
    // (the reward screen, where a battle leads).
    MapResult launch(int visits = 1)
    {
        engine::Engine e({engine::assetRoot(), 1280, 720, 1});
        setupGame(e);
        MapResult r;
        for (int i = 0; i < visits; ++i) {
            if (i > 0) {
                e.loadSceneNow("postRun");
                e.resources().unloadUnused(); // what the scenes' cleaner does
            }
            e.loadSceneNow("TDM_mars");
            e.frame(1.f / 60.f);
            r = MapResult{};
            r.picture.assign(e.resources().texture("maps/mars/ground")->bytes().begin(),
                             e.resources().texture("maps/mars/ground")->bytes().end());
            r.polygons = e.pathFinder().mesh() ? e.pathFinder().mesh()->polygonCount() : 0;
            if (auto route = e.pathFinder().mesh()->findPath({-9, 1, 37}, {9, 1, -37})) r.route = *route;
        }
        r.counts = e.buildCache().counts({"ground", "rock", "navmesh", "groundmesh"});
        e.scene().clearAll();
        return r;
    }

    // The map's files (the controls' pictures, the sounds, the font atlas and the physics' triangle
    // trees are kept there too).
    std::vector<std::filesystem::path> cacheFiles() const
    {
        std::vector<std::filesystem::path> out;
        for (const auto& f : std::filesystem::directory_iterator(tmp / "zolt")) {
            const std::string name = f.path().filename().string();
            if (!name.starts_with("control-") && !name.starts_with("sound-") && !name.starts_with("tree-") &&
                !name.starts_with("fonts-"))
                out.push_back(f.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    test_support::TempDir tmp;
    std::unique_ptr<engine::PrefsStore> store;

private:
    std::optional<std::string> m_saved;
};

} // namespace

TEST_F(MapCache, ColdAndWarmLoadsGiveTheSameMap)
{
    const MapResult cold = launch(2);
    EXPECT_EQ(cold.counts.misses, 4) << "the ground and rock pictures, the ground and the nav mesh, each made once";
    EXPECT_EQ(cold.counts.memoryHits, 4) << "the second visit makes none of them again";
    EXPECT_EQ(cold.counts.filesWritten, 4);
    ASSERT_EQ(cold.picture.size(), 512u * 512u * 4u);
    EXPECT_GT(cold.polygons, 0);
    EXPECT_GE(cold.route.size(), 2u);
    // The kept picture is the one the map makes.
    const auto made = MapBuilder::texture("maps/mars/ground");
    EXPECT_TRUE(std::equal(cold.picture.begin(), cold.picture.end(), made->bytes().begin(), made->bytes().end()));

    const MapResult warm = launch();
    EXPECT_EQ(warm.counts.fileHits, 4);
    EXPECT_EQ(warm.counts.misses, 0);
    EXPECT_EQ(warm.counts.filesWritten, 0);
    EXPECT_TRUE(warm == cold);
}

TEST_F(MapCache, ADamagedCacheIsMadeAgainAndMended)
{
    const MapResult cold = launch();
    const auto files = cacheFiles();
    ASSERT_EQ(files.size(), 4u);
    for (const auto& f : files) {
        // One byte in the middle of each: the file still has its size and its header.
        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
        io.seekg(std::streamoff(std::filesystem::file_size(f) / 2));
        const char c = char(io.get());
        io.seekp(std::streamoff(std::filesystem::file_size(f) / 2));
        io.put(char(c ^ 0x10));
    }
    const MapResult rebuilt = launch();
    EXPECT_EQ(rebuilt.counts.badFiles, 4);
    EXPECT_EQ(rebuilt.counts.filesWritten, 4);
    EXPECT_TRUE(rebuilt == cold);

    const MapResult mended = launch();
    EXPECT_EQ(mended.counts.fileHits, 4);
    EXPECT_EQ(mended.counts.badFiles, 0);
    EXPECT_TRUE(mended == cold);
}

TEST_F(MapCache, ACacheFolderThatCannotBeMadeIsNoError)
{
    test_support::writeBytes(tmp / "zolt", "a file where the folder would go");
    const MapResult first = launch();
    EXPECT_EQ(first.counts.filesWritten, 0);
    const MapResult second = launch();
    EXPECT_EQ(second.counts.misses, 4) << "nothing kept across launches, each made again";
    EXPECT_TRUE(second == first);
    EXPECT_GT(first.polygons, 0);
}

TEST_F(MapCache, TheControlsPicturesAreKeptAsDrawn)
{
    const auto names = controlPictureNames();
    for (int run = 0; run < 2; ++run) {
        engine::Engine e({engine::assetRoot(), 1280, 720, 1});
        setupGame(e);
        for (const auto& name : names) {
            const auto shown = e.resources().texture(name);
            const auto drawn = makeControlPicture(name);
            ASSERT_NE(shown, nullptr) << name;
            EXPECT_EQ(shown->width(), drawn->width()) << name;
            EXPECT_EQ(shown->height(), drawn->height()) << name;
            EXPECT_TRUE(std::ranges::equal(shown->bytes(), drawn->bytes())) << name << " in launch " << run;
        }
        const auto c = e.buildCache().counts({"control"});
        EXPECT_EQ(run == 0 ? c.misses : c.fileHits, int(names.size())) << "launch " << run;
        EXPECT_EQ(c.filesWritten, run == 0 ? int(names.size()) : 0) << "launch " << run;
    }
}

TEST(KeptGround, TheKeptGroundIsTheGroundAsMadeAndBadBytesAreMadeAgain)
{
    const auto sameMesh = [](const engine::Mesh& a, const engine::Mesh& b) {
        const auto same = [](const auto& x, const auto& y) {
            return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
        };
        return same(a.positions, b.positions) && same(a.normals, b.normals) && same(a.uvs, b.uvs) &&
               same(a.indices, b.indices) && a.version == b.version;
    };
    for (const char* name : {"mars", "ceres"}) {
        const MapPlan& plan = *MapBuilder::plan(name);
        const engine::Mesh made = MapBuilder::groundMesh(plan);
        test_support::TempDir tmp;
        {
            engine::BuildCache first(tmp.path());
            EXPECT_TRUE(sameMesh(MapBuilder::groundMesh(plan, first), made)) << name;
            EXPECT_EQ(first.counts({"groundmesh"}).filesWritten, 1) << name;
        }
        engine::BuildCache next(tmp.path());
        EXPECT_TRUE(sameMesh(MapBuilder::groundMesh(plan, next), made)) << name << ", read back";
        ASSERT_EQ(next.counts({"groundmesh"}).fileHits, 1) << name;

        // Bytes of the right checksum that are no ground: cut, or a corner index out of range.
        std::filesystem::path file;
        for (const auto& f : std::filesystem::directory_iterator(tmp.path()))
            if (f.path().filename().string().starts_with("groundmesh-")) file = f.path();
        const uint64_t key = std::stoull(file.filename().string().substr(11, 16), nullptr, 16);
        const engine::BuildCache::Bytes good = *next.find("groundmesh", key);
        engine::BuildCache::Bytes cut(good.begin(), good.end() - 4), wild = good;
        std::memset(wild.data() + wild.size() - 4, 0xff, 4);
        for (const auto& bad : {cut, wild}) {
            engine::BuildCache cache(std::nullopt);
            cache.store("groundmesh", key, bad);
            EXPECT_TRUE(sameMesh(MapBuilder::groundMesh(plan, cache), made)) << name;
            EXPECT_EQ(*cache.find("groundmesh", key), good) << name << ": made again and kept anew";
        }
    }
}
