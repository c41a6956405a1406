// Bots in the real battle scenes, headless: a bot of each kind reaches the marker it chose on
// each map, re-plans when boxed in, and the guns choose, wait out their reaction time and hit.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "ai/ai_gun.hpp"
#include "ai/ai_hover_gun.hpp"
#include "ai/ai_hover_movement.hpp"
#include "ai/ai_tank_movement.hpp"
#include "ai/ai_tank_turret.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "tests/battle/battle_fixture.hpp"

namespace {

float flatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Bots : public BattleFixture {
protected:
    // The scene without its own spawning: the markers and spawn points are collected, and the test
    // places the vehicles it needs.
    void loadQuiet(const std::string& scene)
    {
        load(scene);
        spawns->cancelInvoke("spawnStuff");
        runGame(1.1);
        ASSERT_FALSE(Zolt::aiNodes.empty()) << scene;
        ASSERT_FALSE(Zolt::spawnersTeam1.empty()) << scene;
    }
    engine::GameObject* place(const std::string& code, engine::Vec3 at, float yaw, int team = 1)
    {
        auto* v = eng->resources().instantiate("prefabs/vehicle/" + code + "/AI", at, engine::eulerToQuat({0, yaw, 0}));
        EXPECT_NE(v, nullptr) << code;
        if (v) v->getComponent<vehicle_stats>()->vehicleTeam = team;
        return v;
    }
    // A static wall of the map, as the scene's own blocks are.
    void wall(engine::Vec3 centre, engine::Vec3 size, float yaw)
    {
        engine::GameObject* o = eng->scene().createObject("testWall");
        o->setPosition(centre);
        o->setRotation(engine::eulerToQuat({0, yaw, 0}));
        o->setLocalScale(size);
        o->addComponent<engine::BoxCollider>();
        eng->scene().wake(o);
    }
    engine::Vec3 spawnPoint(int team, int i = 0)
    {
        const auto& list = team == 1 ? Zolt::spawnersTeam1 : Zolt::spawnersTeam2;
        return list[size_t(i)]->position();
    }
};

struct Trip {
    const char* scene;
    const char* code;
};

class BotTrip : public Bots, public ::testing::WithParamInterface<Trip> {};

} // namespace

TEST_P(BotTrip, ReachesTheMarkerItChose)
{
    const Trip& trip = GetParam();
    loadQuiet(trip.scene);
    engine::GameObject* bot = place(trip.code, spawnPoint(1) + engine::Vec3(0, 0.5f, 0), 180);
    ASSERT_NE(bot, nullptr);
    const auto handle = bot->handle();
    ai_movement* drive = bot->getComponent<ai_movement>();
    ASSERT_NE(drive, nullptr);
    const engine::Vec3 start = bot->position();

    // It plans 1 s after it starts, then drives until the route is used up at the marker.
    ASSERT_TRUE(runUntil([&] { return !drive->path.empty(); }, 3.0)) << "no route came";
    ASSERT_NE(drive->nodeFinal.get(), nullptr);
    // A tank that scrapes a wall on the way re-plans toward another marker; any arrival counts.
    const bool arrived = runUntil([&] { return !handle.alive() || (drive->path.empty() && drive->movSpeed == 0); }, 180.0);
    ASSERT_TRUE(handle.alive()) << "the bot was lost on the way";
    const engine::GameObject* marker = drive->nodeFinal.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(arrived) << "still " << flatDistance(bot->position(), marker->position()) << " units from "
                         << marker->name() << ", " << drive->path.size() << " route points left";
    if (flatDistance(start, marker->position()) > 5.f) {
        EXPECT_GT(flatDistance(start, bot->position()), 3.f) << "it drove";
    }
    EXPECT_LT(flatDistance(bot->position(), marker->position()), 4.f) << marker->name();
    // It waits 3 s at the marker, then drives on toward a new one.
    runGame(2.5);
    EXPECT_EQ(drive->movSpeed, 0);
    EXPECT_TRUE(runUntil([&] { return drive->movSpeed > 0; }, 1.0));
}

INSTANTIATE_TEST_SUITE_P(EachMap, BotTrip,
                         ::testing::Values(Trip{"TDM_mars", "t1"}, Trip{"TDM_mars", "h1"}, Trip{"TDM_ceres", "t1"},
                                           Trip{"TDM_ceres", "h1"}, Trip{"TDM_ceres", "ts3"}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.code; });

TEST_F(Bots, ABoxedInTankRePlansUntilItGetsOut)
{
    loadQuiet("TDM_mars");
    // Out in the field, with markers all around.
    const engine::GameObject* field = eng->scene().find("node06");
    ASSERT_NE(field, nullptr);
    const engine::Vec3 at = field->position() + engine::Vec3(0, 0.5f, 0);
    engine::GameObject* bot = place("t1", at, 180);
    ASSERT_NE(bot, nullptr);
    auto* drive = bot->getComponent<AI_tank_movement>();
    ASSERT_NE(drive, nullptr);
    // As its first route comes, walls rise across the way it wants to go and to both sides;
    // only the way back stays open.
    ASSERT_TRUE(runUntil([&] { return !drive->path.empty(); }, 3.0));
    engine::Vec3 ahead = drive->path.front() - bot->position();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const engine::Vec3 side{ahead.z, 0, -ahead.x};
    const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
    const engine::Vec3 centre = bot->position();
    wall(centre + ahead * 3.5f, {9, 3, 0.5f}, yaw);
    wall(centre + side * 3.5f, {0.5f, 3, 8}, yaw);
    wall(centre - side * 3.5f, {0.5f, 3, 8}, yaw);
    const engine::GameObject* first = drive->nodeFinal.get();

    // Each stuck check that finds a wall draws a new marker; once a route leads out, it drives off.
    int destinations = 1;
    const engine::GameObject* last = first;
    const bool out = runUntil([&] {
        if (const auto* m = drive->nodeFinal.get(); m && m != last) {
            ++destinations;
            last = m;
        }
        return flatDistance(bot->position(), centre) > 8.f;
    }, 120.0);
    EXPECT_TRUE(out) << "still at " << flatDistance(bot->position(), centre) << " units after " << destinations
                     << " destinations";
    EXPECT_GE(destinations, 2) << "out after " << battleTime() << " s without a new plan";
}

TEST_F(Bots, GunsTakeTheEnemyInSightWaitTheirReactionTimeAndAlwaysHit)
{
    Zolt::game_diff = 2;
    loadQuiet("TDM_mars");
    const engine::Vec3 mid = spawnPoint(1) + engine::Vec3(0, 0.6f, -6);
    engine::GameObject* tank = place("t1", mid + engine::Vec3(-8, 0, 0), 90, 1);
    engine::GameObject* hover = place("h1", mid + engine::Vec3(8, 0, 0), 270, 2);
    ASSERT_TRUE(tank && hover);
    for (auto* v : {tank, hover}) v->getComponent<ai_movement>()->destination_tactic = "stand";
    auto* turret = tank->getComponentInChildren<AI_tank_turret>();
    auto* gun = hover->getComponentInChildren<AI_hover_gun>();
    ASSERT_TRUE(turret && gun);
    const double placed = eng->time().time;
    frames(1);
    // Level 2: a tank waits 0.8 to 2.0 s with the aim held, a hover 0 to 1 s with a wider tolerance.
    EXPECT_GE(turret->TimeToFire, 0.8f);
    EXPECT_LE(turret->TimeToFire, 2.0f);
    EXPECT_EQ(turret->gunPrecision, 0.5f);
    EXPECT_GE(gun->TimeToFire, 0.0f);
    EXPECT_LE(gun->TimeToFire, 1.0f);
    EXPECT_EQ(gun->gunPrecision, 0.6f);

    auto* tankStats = tank->getComponent<vehicle_stats>();
    auto* hoverStats = hover->getComponent<vehicle_stats>();
    // Idle for the first second, then each takes the other.
    runGame(0.9);
    EXPECT_FALSE(turret->target.alive());
    ASSERT_TRUE(runUntil([&] { return turret->target.alive() && gun->target.alive(); }, 1.0));
    EXPECT_EQ(turret->target.get(), hover);
    EXPECT_EQ(gun->target.get(), tank);
    EXPECT_TRUE(turret->hastarget);

    // The first hit on each side comes no sooner than the start delay plus the reaction time,
    // and takes exactly the shooter's damage.
    const int hoverHP = hoverStats->health, tankHP = tankStats->health;
    ASSERT_TRUE(runUntil([&] { return hoverStats->health < hoverHP; }, 8.0)) << "the tank never hit";
    EXPECT_GE(eng->time().time - placed, 1.0 + turret->TimeToFire - 0.05);
    EXPECT_EQ(hoverStats->health, hoverHP - tankStats->damage);
    EXPECT_FALSE(turret->readyToFire) << "reloading";
    ASSERT_TRUE(runUntil([&] { return tankStats->health < tankHP; }, 8.0)) << "the hover never hit";
    EXPECT_EQ(tankStats->health, tankHP - hoverStats->damage);
    // Reloaded after 3 s (times the model's reload factor), then it shoots again.
    const int afterOne = hoverStats->health;
    ASSERT_TRUE(runUntil([&] { return hoverStats->health < afterOne || hoverStats->isDead(); }, 6.0));
}

TEST_F(Bots, AGunNeverTakesItsOwnTeamNorADeadPlayer)
{
    loadQuiet("TDM_mars");
    const engine::Vec3 mid = spawnPoint(1) + engine::Vec3(0, 0.6f, -6);
    engine::GameObject* a = place("t1", mid + engine::Vec3(-8, 0, 0), 90, 1);
    engine::GameObject* b = place("h1", mid + engine::Vec3(8, 0, 0), 270, 1);
    ASSERT_TRUE(a && b);
    for (auto* v : {a, b}) v->getComponent<ai_movement>()->destination_tactic = "stand";
    runGame(4.0);
    EXPECT_FALSE(a->getComponentInChildren<AI_tank_turret>()->target.alive());
    EXPECT_FALSE(b->getComponentInChildren<AI_hover_gun>()->target.alive());
    EXPECT_EQ(a->getComponent<vehicle_stats>()->health, a->getComponent<vehicle_stats>()->maxHP);
    EXPECT_EQ(b->getComponent<vehicle_stats>()->health, b->getComponent<vehicle_stats>()->maxHP);
}

TEST_F(Bots, ThePauseSwitchesEveryBotDriverAndGunOffAndBackOn)
{
    load("TDM_mars");
    ASSERT_TRUE(runUntil([&] { return eng->scene().findAllWithTag("BOT").size() == 7; }, 9.0));
    frames(2);
    const auto botParts = [&] {
        std::vector<engine::Component*> parts;
        for (auto* c : eng->scene().findObjectsOfType<ai_movement>()) parts.push_back(c);
        for (auto* c : eng->scene().findObjectsOfType<ai_gun>()) parts.push_back(c);
        return parts;
    };
    ASSERT_EQ(botParts().size(), 14u) << "a driver and a gun on each bot";
    pressPause();
    ASSERT_EQ(eng->time().timeScale, 0.f);
    for (auto* c : botParts()) EXPECT_FALSE(c->enabled()) << c->typeName();
    frames(2);
    const auto cont = controlAt("continue");
    ASSERT_TRUE(cont);
    click(*cont);
    ASSERT_EQ(eng->time().timeScale, 1.f);
    for (auto* c : botParts()) EXPECT_TRUE(c->enabled()) << c->typeName();
}

TEST_F(Bots, ATankThatBumpsIntoABotRePlansOnlyWhenItStillStandsAhead3sLater)
{
    for (const bool goesAway : {false, true}) {
        SCOPED_TRACE(goesAway ? "the other bot drives off" : "the other bot stays");
        loadQuiet("TDM_mars");
        const engine::GameObject* field = eng->scene().find("node06");
        ASSERT_NE(field, nullptr);
        const engine::Vec3 at = field->position() + engine::Vec3(0, 0.5f, 0);
        engine::GameObject* a = place("t1", at, 90);
        engine::GameObject* b = place("t1", at + engine::Vec3(6, 0, 0), 0);
        ASSERT_TRUE(a && b);
        auto* drive = a->getComponent<AI_tank_movement>();
        b->getComponent<ai_movement>()->destination_tactic = "stand";
        b->getComponent<engine::Rigidbody>()->setKinematic(true); // it stands its ground when pushed
        drive->destination_tactic = "stand"; // re-plans only restore the cruising speed
        runGame(1.1);                          // past its own first plan
        drive->cancelInvoke("unstuck");        // the bump alone decides here
        // A route straight through the other bot, driven slower than cruising.
        drive->path = {at + engine::Vec3(40, 0, 0)};
        drive->movSpeed = 8;
        ASSERT_TRUE(runUntil([&] { return drive->isInvoking("letscheckThisGuy"); }, 4.0)) << "no touch";
        if (goesAway) b->setPosition(at + engine::Vec3(0, 0, 30));
        runGame(2.9);
        EXPECT_EQ(drive->movSpeed, 8.f) << "too early";
        runGame(0.2);
        if (goesAway)
            EXPECT_EQ(drive->movSpeed, 8.f) << "no bot ahead any more: nothing changes";
        else
            EXPECT_FLOAT_EQ(drive->movSpeed, 26.6f) << "still a bot ahead: a new plan at cruising speed";
        eng->scene().clearAll();
    }
}

TEST_F(Bots, ATankReachesItsLastRoutePointWhereverItLiesInsteadOfCirclingIt)
{
    // The tank's turning circle is wider than its arrival distance: a point beside it or behind it
    // at a few units is one it can swing around for ever without coming near enough.
    const struct {
        const char* code;
        float angle;    // degrees clockwise from the tank's nose
        float distance; // units
    } cases[] = {
        {"t1", 90, 4.0f},   {"t1", -90, 3.5f},  {"t1", 180, 4.0f}, {"t1", 60, 4.5f},
        {"tn5", 90, 4.5f},  {"tn5", 135, 4.0f}, {"t1", 0, 12.0f},  {"t1", 120, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.angle) + " deg, " + std::to_string(c.distance));
        loadQuiet("TDM_mars");
        const engine::GameObject* field = eng->scene().find("node06");
        ASSERT_NE(field, nullptr);
        engine::GameObject* bot = place(c.code, field->position() + engine::Vec3(0, 0.5f, 0), 0);
        ASSERT_NE(bot, nullptr);
        auto* drive = bot->getComponent<AI_tank_movement>();
        drive->destination_tactic = "stand"; // only the route given here
        runGame(1.5);                        // settled on its tracks, past its own first plan
        const float rad = glm::radians(c.angle);
        const engine::Vec3 point = bot->position() + c.distance * engine::Vec3(std::sin(rad), 0, std::cos(rad));
        drive->path = {point};
        drive->setMovSpeed();
        float nearest = 1e9f;
        const bool arrived = runUntil([&] {
            nearest = std::min(nearest, flatDistance(bot->position(), point));
            return drive->path.empty();
        }, 15.0);
        EXPECT_TRUE(arrived) << "nearest " << nearest << " units, now " << flatDistance(bot->position(), point);
        if (arrived) {
            EXPECT_EQ(drive->movSpeed, 0) << "waiting at its marker";
        }
        eng->scene().clearAll();
    }
}
