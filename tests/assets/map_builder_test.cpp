// The two arenas: drivable ground, points placed on it, and routes between the markers as the
// bots' route service answers them on the real loaded scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/game_setup.hpp"
#include "assets/map_builder.hpp"
#include "platform/enclosure.hpp"
#include "platform/engine.hpp"
#include "platform/mesh.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using engine::Vec3;

const char* const kMaps[] = {"mars", "ceres"};
// A mode and a map joined by an underscore name a scene, such as TDM_mars, so the two lists give
// six scenes.
const char* const kModes[] = {"TDM", "DOM", "PUSH"};

// A pit is an ellipse. Dividing the z distance by stretchZ turns it into a circle of rimRadius:
// with a stretch of 2, a point 16 away along z counts as 8. The margin is added after that
// scaling, so along z it reaches margin times stretchZ.
bool insidePit(const MapPlan& map, float x, float z, float margin)
{
    for (const MapPit& p : MapBuilder::allPits(map)) {
        const float dx = x - p.x, dz = (z - p.z) / p.stretchZ;
        if (std::sqrt(dx * dx + dz * dz) < p.rimRadius + margin) return true;
    }
    return false;
}

// A missing or malformed file makes the parser throw, which fails the test at once.
nlohmann::json sceneFile(const std::string& name)
{
    std::ifstream in(std::string(ZOLT_SOURCE_DIR) + "/assets/scenes/" + name + ".json");
    return nlohmann::json::parse(in);
}

Vec3 at(const nlohmann::json& object)
{
    const auto& p = object.at("position");
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

} // namespace

TEST(MapBuilder, GroundIsModestAndDrivableOutsideThePits)
{
    for (const char* name : kMaps) {
        SCOPED_TRACE(name);
        const MapPlan* map = MapBuilder::plan(std::string("maps/") + name);
        ASSERT_NE(map, nullptr);
        const engine::Mesh ground = MapBuilder::groundMesh(*map);
        ASSERT_TRUE(ground.valid());
        EXPECT_LE(ground.triangleCount(), 5000u);
        const engine::Bounds b = ground.bounds();
        EXPECT_NEAR(b.size().x, 100, 0.01);
        EXPECT_NEAR(b.size().z, 100, 0.01);
        EXPECT_LT(b.min.y, -5) << "each map has a pit to fall into";

        float steepest = 0;
        // Three indices make one triangle. The steepest one outside the pits decides the result.
        for (size_t i = 0; i < ground.indices.size(); i += 3) {
            const Vec3 a = ground.positions[ground.indices[i]], c1 = ground.positions[ground.indices[i + 1]],
                       c2 = ground.positions[ground.indices[i + 2]];
            const Vec3 mid = (a + c1 + c2) / 3.0f;
            // The centre decides whether a triangle belongs to a pit; the margin of 2 also leaves
            // out those just beyond the rim.
            if (insidePit(*map, mid.x, mid.z, 2.0f)) continue;
            const Vec3 n = glm::normalize(glm::cross(c1 - a, c2 - a));
            // The upward part of the unit normal is the cosine of the slope: 1 is flat and about
            // 0.906 is the limit of 25 degrees. The absolute value makes the result independent of
            // the triangle's winding.
            steepest = std::max(steepest, std::acos(std::fabs(n.y)) * 180 / 3.14159265f);
        }
        EXPECT_LT(steepest, 25.0f);
    }
    // An unknown name must give null or false, not some default map.
    EXPECT_EQ(MapBuilder::plan("maps/venus"), nullptr);
    EXPECT_FALSE(MapBuilder::build("maps/venus", nullptr));
    EXPECT_TRUE(MapBuilder::build("maps/ceres", nullptr));
    EXPECT_EQ(MapBuilder::texture("maps/venus/ground"), nullptr);
}

TEST(MapBuilder, EveryBattleSceneStandsItsPointsJustAboveTheGroundWithTheTeamsFarApart)
{
    for (const char* mode : kModes)
        for (const char* name : kMaps) {
            const std::string scene = std::string(mode) + "_" + name;
            SCOPED_TRACE(scene);
            // The plan is found by the bare map name here and by the maps/ path in the test above;
            // both forms must work.
            const MapPlan& map = *MapBuilder::plan(name);
            const nlohmann::json doc = sceneFile(scene);
            std::map<int, std::vector<Vec3>> teams;
            int markers = 0;
            for (const auto& o : doc.at("objects")) {
                const std::string tag = o.value("tag", "");
                if (tag != "AI_node" && tag != "spawner") continue;
                const Vec3 p = at(o);
                // Measured against the ground right under the point, so a marker on a slope is
                // judged by its own spot and not by a common level.
                const float above = p.y - MapBuilder::groundHeight(map, p.x, p.z);
                // A vehicle built below the ground falls out of the world; too high and it drops hard.
                EXPECT_GT(above, 0.4f) << o.at("name");
                EXPECT_LT(above, 2.0f) << o.at("name");
                // Taking the larger of the two distances gives a square limit, like the arena, and
                // not a round one.
                EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 44.0f) << o.at("name") << " is in the cliffs";
                if (tag == "AI_node") ++markers;
                else teams[o.at("components").at(0).at("team").get<int>()].push_back(p);
            }
            EXPECT_GE(markers, 12);
            // Indexing a map makes an absent team an empty list, so a scene without its spawners
            // fails here on the count.
            ASSERT_EQ(teams[1].size(), 4u);
            ASSERT_EQ(teams[2].size(), 4u);
            for (const Vec3& red : teams[1])
                for (const Vec3& blue : teams[2]) EXPECT_GT(glm::distance(red, blue), 60.0f);
        }
}

// Loads the deathmatch scene of the map given as parameter and collects where its markers stand.
// The tests below use these as ends of routes and as places for the camera.
class MapNavigation : public test_support::GameFixture<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override
    {
        openStore();
        startGame({.seed = 1});
        // The scene is loaded within this call, so the next line can already search it for markers
        // without running a frame.
        eng->loadSceneNow(std::string("TDM_") + GetParam());
        for (auto* o : eng->scene().findAllWithTag("AI_node")) markers.push_back(o->position());
    }
    std::vector<Vec3> markers;
};

TEST_P(MapNavigation, EveryMarkerPairRoutesAndAnswersComeInRequestOrder)
{
    engine::PathFinder& finder = eng->pathFinder();
    ASSERT_NE(finder.mesh(), nullptr);
    ASSERT_GE(markers.size(), 12u);
    std::vector<size_t> answered;
    std::vector<std::vector<Vec3>> routes;
    std::vector<std::pair<size_t, size_t>> asked;
    for (size_t i = 0; i < markers.size(); ++i)
        for (size_t j = 0; j < markers.size(); ++j) {
            if (i == j) continue;
            // The slot is the request's place in the queue. It is captured by value because it
            // ends with this loop step, while the lists outlive the callbacks and are captured by
            // reference. The empty route is added before the request, so routes[slot] exists
            // whenever the answer comes.
            const size_t slot = asked.size();
            asked.push_back({i, j});
            routes.emplace_back();
            finder.request(markers[i], markers[j], [&, slot](std::vector<Vec3> route) {
                answered.push_back(slot);
                routes[slot] = std::move(route);
            });
        }
    // A point far outside the arena has no ground near it: that request is dropped unanswered,
    // and the requests behind it are still answered in turn.
    finder.request({400, 0, 400}, markers[0], [&](std::vector<Vec3>) { answered.push_back(~size_t(0)); });
    // The last request gets the next free number. With 12 markers there are 12 x 11 = 132 pairs,
    // slots 0 to 131, and this one is 132.
    const size_t before = asked.size();
    finder.request(markers[1], markers[0], [&](std::vector<Vec3>) { answered.push_back(before); });
    // A single update has to answer everything queued above.
    finder.update();

    ASSERT_EQ(answered.size(), asked.size() + 1);
    for (size_t k = 0; k < answered.size(); ++k) ASSERT_EQ(answered[k], k) << "answers out of order";
    for (size_t k = 0; k < asked.size(); ++k) {
        const auto [i, j] = asked[k];
        // This must stop the test, since back() on an empty route is undefined.
        ASSERT_FALSE(routes[k].empty()) << "no route from marker " << i << " to marker " << j;
        const Vec3 goal = routes[k].back();
        // Height is left out, because markers stand a little above the ground that the route
        // follows.
        EXPECT_LT(glm::distance(glm::vec2(goal.x, goal.z), glm::vec2(markers[j].x, markers[j].z)), 1.0f);
    }
}

TEST_P(MapNavigation, ThePitFloorIsNoPlaceABotIsSentTo)
{
    // The pit is a trap: no marker may lie where a route would lead down into it.
    const MapPlan& map = *MapBuilder::plan(GetParam());
    for (const Vec3& m : markers) EXPECT_FALSE(insidePit(map, m.x, m.z, 3.0f)) << m.x << ", " << m.z;
    const MapPit pit = MapBuilder::allPits(map).front();
    // Starts with a point in it, so the check for an empty route passes only if the answer
    // replaced it.
    std::vector<Vec3> route{{1, 1, 1}};
    bool called = false;
    // The goal is the pit's centre, 1 above its full depth.
    eng->pathFinder().request(markers[0], {pit.x, -pit.depth + 1, pit.z}, [&](std::vector<Vec3> r) {
        called = true;
        route = std::move(r);
    });
    eng->pathFinder().update();
    // Two outcomes pass: the request is dropped unanswered, or it is answered with an empty route.
    if (called) {
        EXPECT_TRUE(route.empty()) << "nothing drives up out of the pit, so nothing routes into it";
    }
}

// The ring of walls as the view uses it, on the loaded arena: it must stand where the walls
// stand, and from wherever the camera rides hide the outskirts' floor and the far hills' feet
// but nothing in the arena.
TEST_P(MapNavigation, TheWallsRingHidesTheOutskirtsBelowItsTopAndNothingInTheArena)
{
    const auto* walls = eng->scene().findObjectOfType<engine::EnclosureWalls>();
    ASSERT_NE(walls, nullptr);
    const engine::Enclosure ring = walls->enclosure();
    const MapPlan& map = *MapBuilder::plan(GetParam());
    struct Shape {
        std::string name;
        bool outskirts;
        engine::Bounds box;
    };
    std::vector<Shape> shapes;
    for (auto* r : eng->scene().findObjectsOfType<engine::MeshRenderer>()) {
        // The box starts inside out, so the first vertex sets both its corners.
        Shape s{r->gameObject().name(), false, {Vec3(INFINITY), Vec3(-INFINITY)}};
        // The walk up the parents marks a shape as outskirts if it or any ancestor has that name.
        // It also gives a part called foot the name of its hill, so that failures tell which hill
        // it was.
        for (const engine::GameObject* o = &r->gameObject(); o; o = o->parent()) {
            s.outskirts = s.outskirts || o->name() == "outskirts";
            if (o->name().starts_with("farHill") && s.name == "foot") s.name = o->name() + "/foot";
        }
        const glm::mat4 model = r->gameObject().localToWorld();
        // Placing every vertex in the world, and not just the corners of a local box, keeps the
        // box tight when the object is turned.
        for (const Vec3& p : r->mesh()->positions) {
            const Vec3 w = Vec3(model * glm::vec4(p, 1));
            s.box.min = glm::min(s.box.min, w);
            s.box.max = glm::max(s.box.max, w);
        }
        shapes.push_back(s);
    }
    // Each inner face, from the ground under it to the top, lies inside one wall's box.
    const float a = ring.halfSize.x, b = ring.halfSize.y;
    // Each corner is paired with its two neighbours, one across z and one across x. That gives
    // eight checks, and each of the four faces is tried once from either end.
    for (const Vec3 end : {Vec3{a, 0, b}, Vec3{a, 0, -b}, Vec3{-a, 0, -b}, Vec3{-a, 0, b}})
        for (const Vec3 other : {Vec3{end.x, 0, -end.z}, Vec3{-end.x, 0, end.z}}) {
            bool covered = false;
            for (const Shape& s : shapes) {
                if (!s.name.starts_with("wall")) continue;
                auto inside = [&](Vec3 p) { return glm::all(glm::lessThanEqual(s.box.min, p)) && glm::all(glm::lessThanEqual(p, s.box.max)); };
                // Only this end is tested down at the ground, with 0.1 to spare; the other end has
                // its turn when the pair comes up reversed. All three points must lie in the same
                // wall.
                covered = covered || (inside(end + Vec3{0, ring.top, 0}) && inside(other + Vec3{0, ring.top, 0}) &&
                                      inside(end + Vec3{0, MapBuilder::groundHeight(map, end.x, end.z) - 0.1f, 0}));
            }
            EXPECT_TRUE(covered) << "the face from " << end.x << ", " << end.z << " to " << other.x << ", " << other.z;
        }
    int feet = 0;
    for (const Shape& s : shapes) feet += s.name.ends_with("/foot");
    // Without this, the loop below would pass on a scene that had no feet to hide.
    EXPECT_GT(feet, 20) << "the far hills stand with their feet below the walls' top";
    // A foot whose box reaches round a corner of the ring is left drawn: the ring cannot be sure of it.
    auto roundACorner = [&](const engine::Bounds& box) {
        // True when the box overlaps the ring's rectangle along both x and z. A box wholly beyond
        // one wall fails one of the four comparisons: with a = 50, a box from x = 60 to 80 fails
        // the first.
        return box.min.x < a && box.max.x > -a && box.min.z < b && box.max.z > -b;
    };
    // From 3.6 m above each marker, where a camera behind a vehicle rides.
    for (const Vec3& m : markers) {
        const Vec3 eye = m + Vec3{0, 3.6f, 0};
        for (const Shape& s : shapes) {
            const bool hidden = engine::hiddenByEnclosure(ring, eye, s.box);
            // Shapes fall into three groups: those of the arena must stay drawn, the far floor and
            // the feet clear of the corners must be hidden, and the rest of the outskirts may go
            // either way.
            if (!s.outskirts) {
                EXPECT_FALSE(hidden) << s.name << " from " << m.x << ", " << m.z;
            } else if (s.name.starts_with("farFloor") || (s.name.ends_with("/foot") && !roundACorner(s.box))) {
                EXPECT_TRUE(hidden) << s.name << " from " << m.x << ", " << m.z;
            }
        }
    }
}

// The bare names serve both uses of the parameter: as the end of the scene's name and as the key
// of the map's plan.
INSTANTIATE_TEST_SUITE_P(BothMaps, MapNavigation, ::testing::Values("mars", "ceres"));
