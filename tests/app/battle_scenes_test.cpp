// The six battle scenes through the real program: `zolt inspect` on each, the team sizes that a
// domination target leaves, a broken map caught, and what the rig's camera shows.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

namespace {

// Runs the built program over the six battle scenes and judges it by its exit code, the JSON that
// inspect prints and the pixels of a screenshot. The inspect sweep and the camera test both walk
// this list, and the name itself picks what is expected: DOM for points A and B, PUSH for a
// payload, mars for reddish ground. A scene added here has to follow that naming or get its own
// branch. Each test makes its own temp folder, so none depends on another having run first.
const char* const kScenes[] = {"TDM_mars", "DOM_mars", "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres"};

} // namespace

TEST(BattleScenes, EveryOneLoadsAndInspectsClean)
{
    test_support::TempDir tmp;
    for (const std::string scene : kScenes) {
        SCOPED_TRACE(scene);
        Outcome r = zolt("inspect " + scene, tmp);
        // An ASSERT, because the parse below throws on output that is not JSON. It also ends the
        // whole test, so later scenes are not tried.
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["scene"], scene);
        EXPECT_GE(j["tags"]["AI_node"].get<int>(), 12);
        // For DOM_ceres dom is true: two spawners per team, both points, no payload. For TDM_ceres
        // both flags are false: four per team and none of the three objects.
        const bool dom = scene.starts_with("DOM"), push = scene.starts_with("PUSH");
        EXPECT_EQ(j["tags"]["spawner"]["team1"], dom ? 2 : 4) << "DOM inspects at its first target, 200";
        EXPECT_EQ(j["tags"]["spawner"]["team2"], dom ? 2 : 4);
        EXPECT_EQ(j["objects"]["Camera_unit"], true);
        EXPECT_EQ(j["objects"]["pointA"], dom);
        EXPECT_EQ(j["objects"]["pointB"], dom);
        EXPECT_EQ(j["objects"]["payload"], push);
        EXPECT_GT(j["navPolygons"].get<int>(), 50);
        EXPECT_TRUE(j["unroutedPairs"].empty());
        EXPECT_TRUE(j["offMesh"]["spawners"].empty());
        EXPECT_TRUE(j["offMesh"]["markers"].empty());
        EXPECT_GT(j["loadSeconds"].get<double>(), 0.0);
    }
}

TEST(BattleScenes, DominationTargetsLeaveTwoThreeOrFourSpawnPointsPerTeam)
{
    test_support::TempDir tmp;
    // In the domination rows each team keeps target / 100 spawners, so 300 leaves 3. The TDM row
    // is the control: the same option must change nothing there.
    const struct {
        const char* args;
        int perTeam;
    } cases[] = {
        {"DOM_mars --target 200", 2}, {"DOM_mars --target 300", 3},  {"DOM_mars --target 400", 4},
        {"DOM_ceres --target 200", 2}, {"DOM_ceres --target 300", 3}, {"DOM_ceres --target 400", 4},
        {"TDM_mars --target 200", 4},  // removers only live in the domination scenes
    };
    for (const auto& c : cases) {
        Outcome r = zolt(std::string("inspect ") + c.args, tmp);
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["tags"]["spawner"]["team1"], c.perTeam) << c.args;
        EXPECT_EQ(j["tags"]["spawner"]["team2"], c.perTeam) << c.args;
    }
}

TEST(BattleScenes, InspectCatchesUnreachableMarkersAndStrayPointsAndRefusesBadNames)
{
    test_support::TempDir tmp;
    std::filesystem::create_directories(tmp / "assets/scenes");
    // A marker buried inside a spire, one on the wall's top, and a spawn point off the map.
    test_support::writeBytes(tmp / "assets/scenes/TDM_broken.json", R"({"objects": [
        {"name": "map", "prefab": "maps/mars"},
        {"name": "ok1", "tag": "AI_node", "position": [0, 1, 30]},
        {"name": "ok2", "tag": "AI_node", "position": [0, 1, -30]},
        {"name": "onWall", "tag": "AI_node", "position": [0, 9, 50]},
        {"name": "inSpire", "tag": "AI_node", "position": [22, 1, 27]},
        {"name": "lost", "tag": "spawner", "position": [300, 1, 0], "components": [{"type": "spawner", "team": 1}]}
    ]})");
    const std::string env = "ZOLT_ASSETS=" + quoted(tmp / "assets");
    Outcome r = zolt("inspect TDM_broken", tmp, env);
    // Code 1 means the scene was inspected and found wanting, so the JSON is still printed and can
    // be parsed. The refusals further down give 2 and a usage text instead.
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["offMesh"]["spawners"], nlohmann::json::array({"lost"}));
    // The exact list matters: onWall stands on mesh and must not appear here. Its trouble is that
    // nothing leads up to it, which shows only in unroutedPairs.
    EXPECT_EQ(j["offMesh"]["markers"], nlohmann::json::array({"inSpire"}));
    bool wallUnrouted = false;
    for (const auto& pair : j["unroutedPairs"]) wallUnrouted |= pair[0] == "onWall" || pair[1] == "onWall";
    EXPECT_TRUE(wallUnrouted) << r.out;
    for (const auto& pair : j["unroutedPairs"]) EXPECT_FALSE(pair[0] == "ok1" && pair[1] == "ok2") << r.out;

    for (const char* args : {"inspect nowhere", "inspect", "inspect TDM_mars --target lots", "inspect TDM_mars --target 0",
                             "inspect ../etc"}) {
        Outcome bad = zolt(args, tmp);
        EXPECT_EQ(bad.code, 2) << args;
        EXPECT_NE(bad.err.find("usage: zolt inspect"), std::string::npos) << args << "\n" << bad.err;
    }
}

TEST(BattleScenes, TheRigCameraShowsEachArenaInItsOwnColours)
{
    test_support::TempDir tmp;
    test_support::writeBytes(tmp / "shot.zs", "wait 0.2\nscreenshot arena\n");
    for (const std::string scene : kScenes) {
        SCOPED_TRACE(scene);
        // One folder per scene, since every shot is called arena.png and an earlier scene's
        // picture must not pass for this one.
        const auto dir = tmp / scene;
        Outcome r = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --scene " + scene + " --script " +
                             quoted(tmp / "shot.zs") + " --screenshot-dir " + quoted(dir),
                         tmp);
        if (r.code != 0 && r.err.find("no offscreen GL renderer") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL here: " << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        int w = 0, h = 0, n = 0;
        // The final 3 asks stb for three channels whatever the file holds, which is why the index
        // below steps by 3. n receives the file's own count and is not used.
        unsigned char* px = stbi_load((dir / "arena.png").string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        // Below the horizon: the arena's floor, rocks and cover.
        long pixels = 0, reddish = 0, greyBlue = 0;
        double sum = 0, sumSq = 0;
        for (int y = h / 3; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + 3 * (y * w + x);
                const int r8 = p[0], g8 = p[1], b8 = p[2];
                const double v = (r8 + g8 + b8) / 3.0;
                sum += v;
                sumSq += v * v;
                ++pixels;
                // For example 150, 90, 60 counts: 150 is above 115 and 90 is not below 60.
                if (r8 > g8 + 25 && g8 >= b8) ++reddish;          // rust and ochre
                // For example 120, 125, 140 counts. The upper limit on blue keeps strongly blue
                // pixels out.
                if (std::abs(r8 - g8) < 20 && b8 >= r8 && b8 < r8 + 60) ++greyBlue; // grey rock and ice
            }
        stbi_image_free(px);
        // Standard deviation from the running sums. Half the pixels at 40 and half at 80 give mean
        // 60, mean square 4000, and the root of 4000 - 3600, which is 20.
        const double mean = sum / pixels, spread = std::sqrt(sumSq / pixels - mean * mean);
        EXPECT_GT(spread, 12.0) << "not one flat colour: relief, rocks and shade show";
        EXPECT_GT(mean, 40.0) << "lit, not black";
        if (scene.ends_with("mars")) {
            EXPECT_GT(reddish, pixels * 7 / 10);
        } else {
            EXPECT_GT(greyBlue, pixels * 7 / 10);
            EXPECT_LT(reddish, pixels / 50);
        }
    }
}
