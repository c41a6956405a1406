/*
 * Checks that PathFinder holds route requests in a queue and answers them through callbacks during
 * update(), in the order they were made. The fixture builds a navigation mesh from the shared test
 * map and a new finder for each test. Its ask() queues a request whose callback adds a name to
 * `answered` and stores the route in `routes`, so a test reads order from one and geometry from
 * the other, after calling update().
 */
#include "platform/path_finder.hpp"

#include "platform/nav_mesh.hpp"

#include "nav_test_map.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace engine {
namespace {

// Points on the test map (see nav_test_map.hpp), at a vehicle's root height.
const Vec3 kWest{10, 1, 10};
const Vec3 kWestNorth{12, 1, 34};
const Vec3 kEast{38, 1, 8};
const Vec3 kPlatform{45, 4, 10};
// Has ground of its own but no way to or from the rest, so a request here gets an empty route,
// while one at kOffMap gets no answer.
const Vec3 kIsland{86, 1, 6};
const Vec3 kOffMap{200, 0, 200};

class PathFinderTest : public ::testing::Test {
protected:
    PathFinderTest() {
        const test::TriangleSoup map = test::testMap();
        std::ostringstream err;
        auto mesh = NavMesh::build(map.vertices, map.indices, NavBuildSettings{}, err);
        // EXPECT, because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_NE(mesh, nullptr) << err.str();
        finder = std::make_unique<PathFinder>(std::move(mesh), log);
    }

    // Queues a request whose answer is recorded under `name`.
    RequestId ask(const std::string& name, Vec3 from, Vec3 to) {
        // The callback keeps its own copy of the name but only a pointer to the fixture.
        return finder->request(from, to, [this, name](std::vector<Vec3> route) {
            answered.push_back(name);
            routes[name] = std::move(route);
        });
    }

    // Declared before the finder that writes to it, so it is destroyed after it.
    std::ostringstream log;
    std::unique_ptr<PathFinder> finder;
    std::vector<std::string> answered;
    std::map<std::string, std::vector<Vec3>> routes;
};

TEST_F(PathFinderTest, RouteGoesRoundTheWallAndLeavesOutTheStart) {
    ask("east", kWest, kEast);
    EXPECT_TRUE(answered.empty()) << "answers come only with the finder's frame work";
    finder->update();
    ASSERT_EQ(answered, std::vector<std::string>{"east"});
    const std::vector<Vec3>& route = routes["east"];
    ASSERT_GE(route.size(), 2u);
    EXPECT_GT(glm::distance(glm::vec2(route[0].x, route[0].z), glm::vec2(kWest.x, kWest.z)), 5.f)
        << "element 0 must be the next point to reach, not where the agent stands";
    EXPECT_NEAR(route.back().x, kEast.x, 0.01f);
    EXPECT_NEAR(route.back().z, kEast.z, 0.01f);
    EXPECT_NEAR(route.back().y, 0, 0.5f) << "the goal is given on the ground";
    // The route leaves out its start, so kWest is put back to have the first leg checked too.
    std::vector<Vec3> line{kWest};
    line.insert(line.end(), route.begin(), route.end());
    for (const Vec3& p : test::crossings(line, 0, 30)) EXPECT_GT(p.z, 31.f) << "the route cuts through the wall";
}

TEST_F(PathFinderTest, AnswersComeInRequestOrderWithinTheBudget) {
    ask("east", kWest, kEast);
    ask("platform", kWest, kPlatform);
    const RequestId dropped = ask("cancelled", kWest, kWestNorth);
    ask("back", kEast, kWest);
    ask("north", kEast, kWestNorth);
    EXPECT_EQ(finder->pending(), 5);
    EXPECT_TRUE(finder->cancel(dropped));
    EXPECT_FALSE(finder->cancel(dropped));
    finder->update(0);
    EXPECT_TRUE(answered.empty());
    finder->update(1);
    EXPECT_EQ(answered, std::vector<std::string>{"east"});
    // Five asked, one cancelled, one answered: 5 - 1 - 1 = 3.
    EXPECT_EQ(finder->pending(), 3);
    finder->update(2);
    finder->update();
    EXPECT_EQ(answered, (std::vector<std::string>{"east", "platform", "back", "north"}));
    EXPECT_EQ(finder->pending(), 0);
    // kPlatform is at root height 4; the ground under it is at 3.
    EXPECT_NEAR(routes["platform"].back().y, 3, 0.5f);
}

TEST_F(PathFinderTest, NoGroundNearAnEndMeansNoAnswerAtAll) {
    ask("off goal", kWest, kOffMap);
    ask("off start", kOffMap, kWest);
    // Right above kWest, yet ground 40 units below does not count as near.
    ask("sky", kWest, {10, 40, 10});
    ask("east", kWest, kEast);
    finder->update();
    EXPECT_EQ(answered, std::vector<std::string>{"east"}) << "dropped requests must not block the ones after";
    EXPECT_EQ(finder->pending(), 0);
}

TEST_F(PathFinderTest, UnreachableGoalAnswersAnEmptyRoute) {
    ask("island", kWest, kIsland);
    ask("from island", kIsland, kEast);
    finder->update();
    // Must come before the routes are read: operator[] makes an empty entry for a missing name, so
    // an unanswered request would look like an empty route.
    ASSERT_EQ(answered, (std::vector<std::string>{"island", "from island"}));
    EXPECT_TRUE(routes["island"].empty());
    EXPECT_TRUE(routes["from island"].empty());
}

TEST_F(PathFinderTest, GoalWhereTheAgentStandsIsAOnePointRoute) {
    ask("here", kWest, kWest + Vec3(0.5f, 0, 0));
    finder->update();
    ASSERT_EQ(routes["here"].size(), 1u);
    EXPECT_NEAR(routes["here"][0].x, kWest.x + 0.5f, 0.01f);
}

TEST_F(PathFinderTest, RequestMadeInsideACallbackWaitsForTheNextFrame) {
    int replans = 0;
    // A std::function so that the lambda can pass itself on. It is captured by reference, so
    // `replan` must outlive the last update().
    std::function<void(std::vector<Vec3>)> replan = [&](std::vector<Vec3>) {
        ++replans;
        finder->request(kWest, kEast, replan);
    };
    finder->request(kWest, kEast, replan);
    ask("later", kEast, kWest);
    finder->update();
    EXPECT_EQ(replans, 1);
    EXPECT_EQ(answered, std::vector<std::string>{"later"});
    // The request made by the callback; the next update() answers it and brings replans to 2.
    EXPECT_EQ(finder->pending(), 1);
    finder->update();
    EXPECT_EQ(replans, 2);
}

TEST_F(PathFinderTest, CallbackMayCancelALaterRequestAndQueueItsOwn) {
    // Declared ahead of the lambda, which reads it by reference; the id is known only once the
    // second request is queued.
    RequestId later = PathFinder::kNoRequest;
    finder->request(kWest, kEast, [&](std::vector<Vec3>) {
        EXPECT_TRUE(finder->cancel(later));
        ask("new", kEast, kWest);  // takes the cancelled one's place in the count, not its turn
    });
    later = ask("later", kEast, kWest);
    ask("last", kEast, kWestNorth);
    finder->update();
    EXPECT_EQ(answered, std::vector<std::string>{"last"});
    EXPECT_EQ(finder->pending(), 1);
    finder->update();
    EXPECT_EQ(answered, (std::vector<std::string>{"last", "new"}));
}

TEST(PathFinderWithoutMesh, DropsRequestsAndRefusesEmptyCallbacks) {
    std::ostringstream log;
    PathFinder finder(nullptr, log);
    bool called = false;
    finder.request(kWest, kEast, [&](std::vector<Vec3>) { called = true; });
    finder.update();
    EXPECT_FALSE(called);
    EXPECT_EQ(finder.pending(), 0);
    // Refused at once: it never enters the queue, and the reason goes to the log.
    EXPECT_EQ(finder.request(kWest, kEast, nullptr), PathFinder::kNoRequest);
    EXPECT_EQ(finder.pending(), 0);
    EXPECT_NE(log.str().find("without a callback"), std::string::npos);
}

} // namespace
} // namespace engine
