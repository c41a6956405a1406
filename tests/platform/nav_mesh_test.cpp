/*
 * Checks that triangle geometry turns into a navigation mesh which snaps points to ground and
 * routes around obstacles. The fixture tests share one mesh, built from the test map before the
 * first of them and freed after the last, so they must only query it. The build tests each make
 * their own mesh from small inputs, and read the error stream to see why a build was refused or
 * which setting was changed. Routes are judged by where they cross a chosen plane rather than by
 * exact corners, which leaves the path's shape free to vary.
 */
#include "platform/nav_mesh.hpp"

#include "nav_test_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace engine {
namespace {

using test::TriangleSoup;

// Built once: every test here only queries it.
class NavMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const TriangleSoup map = test::testMap();
        std::ostringstream err;
        // release() takes the mesh out of its owning pointer, so the suite must delete it itself
        // in TearDownTestSuite.
        s_mesh = NavMesh::build(map.vertices, map.indices, NavBuildSettings{}, err).release();
        ASSERT_NE(s_mesh, nullptr) << err.str();
        s_log = new std::string(err.str());
    }
    static void TearDownTestSuite() {
        delete s_mesh;
        delete s_log;
    }
    static const NavMesh& mesh() { return *s_mesh; }
    static inline NavMesh* s_mesh = nullptr;
    static inline std::string* s_log = nullptr;
};

TEST_F(NavMeshTest, BuildsQuietlyFromAGoodMap) {
    EXPECT_GT(mesh().polygonCount(), 0);
    // A usable map with default settings must write nothing at all, so even a warning fails here.
    EXPECT_EQ(*s_log, "");
}

TEST_F(NavMeshTest, NearestPointSnapsOntoTheGroundBelowOrAbove) {
    struct Case {
        Vec3 point;
        bool found;
        float groundY;
    };
    const Case cases[] = {
        {{10, 1.5f, 10}, true, 0},  // a vehicle's root above the west ground
        {{45, 4, 10}, true, 3},     // above the platform top
        {{86, -1, 6}, true, 0},     // below the island surface
        {{200, 0, 200}, false, 0},  // far off the map
        {{10, 30, 10}, false, 0},   // high above the ground, out of the search box
    };
    // The x and z tolerances are tight because the point should move only vertically; the height
    // gets half a metre of slack. For the two misses groundY is not read.
    for (const Case& c : cases) {
        const std::optional<Vec3> p = mesh().nearestPoint(c.point, mesh().settings().searchExtents);
        ASSERT_EQ(p.has_value(), c.found) << c.point.x << "," << c.point.y << "," << c.point.z;
        if (!p) continue;
        EXPECT_NEAR(p->y, c.groundY, 0.5f);
        EXPECT_NEAR(p->x, c.point.x, 0.01f);
        EXPECT_NEAR(p->z, c.point.z, 0.01f);
    }
}

TEST_F(NavMeshTest, PathRunsFromStartRoundTheWallToGoal) {
    // The straight line between these points meets x 30 at about z 8.6, well inside the wall's z
    // 0..30, so a valid route has to detour through the gap.
    const Vec3 from{10, 1, 10}, to{38, 1, 8};
    const std::optional<std::vector<Vec3>> path = mesh().findPath(from, to);
    ASSERT_TRUE(path.has_value());
    ASSERT_GE(path->size(), 3u);  // start, at least one corner at the wall's end, goal
    EXPECT_NEAR(path->front().x, from.x, 0.01f);
    EXPECT_NEAR(path->front().z, from.z, 0.01f);
    EXPECT_NEAR(path->back().x, to.x, 0.01f);
    EXPECT_NEAR(path->back().z, to.z, 0.01f);
    EXPECT_NEAR(path->back().y, 0, 0.5f);
    // x 30 is the wall's mid-plane. Exactly one crossing means the route passes to the east side
    // once and doesn't double back. A path point lying exactly on the plane would be counted for
    // both of its segments.
    const std::vector<Vec3> through = test::crossings(*path, 0, 30);
    ASSERT_EQ(through.size(), 1u);
    EXPECT_GT(through[0].z, 30 + 1.0f) << "the route cuts the wall or scrapes its end";
}

TEST_F(NavMeshTest, PathClimbsTheRampOntoThePlatform) {
    const std::optional<std::vector<Vec3>> path = mesh().findPath({10, 1, 10}, {45, 4, 10});
    ASSERT_TRUE(path.has_value());
    ASSERT_FALSE(path->empty());
    EXPECT_NEAR(path->back().y, 3, 0.5f);
    // The route also crosses z 21 on the west ground, on its way up to the gap, so the last
    // crossing is the one on the ramp. The ramp falls 3 m from z 15 to z 27, which puts z 21 at y
    // 1.5.
    const std::vector<Vec3> onRamp = test::crossings(*path, 2, 21);
    ASSERT_FALSE(onRamp.empty());
    EXPECT_GT(onRamp.back().x, 41);
    EXPECT_LT(onRamp.back().x, 49);
    EXPECT_NEAR(onRamp.back().y, 1.5f, 0.6f);  // halfway up
}

// Two outcomes callers must tell apart: an empty path means both ends have ground but nothing
// joins them, while no value means one end found no ground or wasn't a finite point.
TEST_F(NavMeshTest, UnreachableGoalIsAnEmptyPathAndNoGroundIsNoPath) {
    const Vec3 west{10, 1, 10};
    const std::optional<std::vector<Vec3>> island = mesh().findPath(west, {86, 1, 6});
    ASSERT_TRUE(island.has_value());
    EXPECT_TRUE(island->empty());
    EXPECT_FALSE(mesh().findPath(west, {200, 0, 200}).has_value());
    EXPECT_FALSE(mesh().findPath({200, 0, 200}, west).has_value());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mesh().findPath({nan, 0, 0}, west).has_value());
}

TEST_F(NavMeshTest, StartAndGoalOnOneSpotGiveThatSpot) {
    // Only the last point is checked, so the path may hold one point or several equal ones.
    const std::optional<std::vector<Vec3>> path = mesh().findPath({10, 1, 10}, {10, 1, 10});
    ASSERT_TRUE(path.has_value());
    ASSERT_FALSE(path->empty());
    EXPECT_NEAR(path->back().x, 10, 0.01f);
    EXPECT_NEAR(path->back().z, 10, 0.01f);
}

TEST(NavMeshBuild, BadGeometryIsRefusedWithAMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> square{{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        const char* message;
    };
    // Each row breaks one thing: four indices don't divide by three, index 4 is one past the last
    // of four vertices, and the cliff lies wholly in the plane z 0, so it has no floor to stand
    // on.
    const Case cases[] = {
        {"no triangles", square, {}, "no triangles"},
        {"broken triangle", square, {0, 1, 2, 0}, "whole triangles"},
        {"index past the end", square, {0, 1, 4}, "past the"},
        {"vertex not finite", {{0, 0, 0}, {0, 0, 20}, {nan, 0, 20}}, {0, 1, 2}, "not a finite"},
        {"only a cliff face", {{0, 0, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}}, {0, 1, 2, 0, 2, 3}, "no ground"},
        {"ground too small for a vehicle", {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}}, {0, 1, 2, 0, 2, 3},
         "no ground"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(NavMesh::build(c.vertices, c.indices, NavBuildSettings{}, err), nullptr) << c.name;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
    }
}

TEST(NavMeshBuild, UnusableSettingFallsBackToItsDefault) {
    TriangleSoup ground;
    ground.addGround(0, 0, 20, 20, 0, 5);
    NavBuildSettings settings;
    settings.cellSize = -1;
    settings.vertsPerPoly = 9;
    std::ostringstream err;
    const auto mesh = NavMesh::build(ground.vertices, ground.indices, settings, err);
    ASSERT_NE(mesh, nullptr) << err.str();
    // settings() on the mesh reports the values the build really used, not those passed in.
    EXPECT_FLOAT_EQ(mesh->settings().cellSize, NavBuildSettings{}.cellSize);
    EXPECT_EQ(mesh->settings().vertsPerPoly, NavBuildSettings{}.vertsPerPoly);
    EXPECT_NE(err.str().find("cellSize"), std::string::npos);
    EXPECT_NE(err.str().find("vertsPerPoly"), std::string::npos);
}

TEST(NavMeshBuild, HugeMapIsBuiltWithCoarserCells) {
    TriangleSoup ground;
    ground.addGround(0, 0, 400, 400, 0, 100);
    NavBuildSettings settings;
    settings.maxGridCells = 250'000;  // 400 m at 0.3 m would need about 1.8 million cells
    std::ostringstream err;
    const auto mesh = NavMesh::build(ground.vertices, ground.indices, settings, err);
    ASSERT_NE(mesh, nullptr) << err.str();
    // 250,000 cells over a square 400 m map is 500 per side, or 0.8 m per cell, so the size must
    // have grown from 0.3 to about that.
    EXPECT_GT(mesh->settings().cellSize, 0.75f);
    EXPECT_NE(err.str().find("too large"), std::string::npos);
    EXPECT_TRUE(mesh->nearestPoint({200, 0, 200}, {1, 1, 1}).has_value());
}

TEST(NavMeshBuild, GroundWoundEitherWayIsDrivableWhenTwoSided) {
    // Corners given clockwise seen from below: the face normal points down.
    const std::vector<Vec3> v{{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
    const std::vector<uint32_t> idx{0, 1, 2, 0, 2, 3};
    // Guards the premise: the cross product's y is -400 here, and if the corners were reordered to
    // face up, the one-sided check below would no longer test anything.
    ASSERT_LT(glm::cross(v[1] - v[0], v[2] - v[0]).y, 0);
    std::ostringstream err;
    EXPECT_NE(NavMesh::build(v, idx, NavBuildSettings{}, err), nullptr) << err.str();
    NavBuildSettings oneSided;
    oneSided.twoSidedTriangles = false;
    EXPECT_EQ(NavMesh::build(v, idx, oneSided, err), nullptr);
}

} // namespace
} // namespace engine
