// The capture points and the reactor in the real scenes, headless, with vehicles put where the
// test wants them: ownership from the vehicles standing in a point, its lights and its points every
// second; the reactor pushed by red, its pace by target, its beam, its stop, the goal, the time-out,
// the rising walls, and the kill volumes of a push map.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "battle/payload_rise.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "tests/battle/objectives_fixture.hpp"

namespace {

class Objectives : public ObjectivesFixture {
protected:
    // The colour every "light" child of a point wears, or none when they differ.
    std::optional<engine::Color> lightsOf(const char* name) const
    {
        std::optional<engine::Color> seen;
        for (engine::GameObject* c : eng->scene().find(name)->children()) {
            if (c->name() != "light") continue;
            const engine::Color col = c->getComponent<engine::MeshRenderer>()->material().color;
            if (seen && !(*seen == col)) return std::nullopt;
            seen = col;
        }
        return seen;
    }
    engine::Color materialColor(const char* path) const { return eng->resources().material(path)->color; }
    // Frames until the next point is scored, so that whole seconds can be counted from a tick.
    void toNextTick()
    {
        const int before = match->scoreTeam1 + match->scoreTeam2;
        runUntil([&] { return match->scoreTeam1 + match->scoreTeam2 != before; }, 1.1);
    }
    // Whether the last GUI pass drew a box of this colour at this rectangle.
    bool boxAt(engine::Rect r, engine::Color background) const
    {
        for (const auto& g : eng->gui().records())
            if (std::abs(g.rect.x - r.x) < 0.5f && std::abs(g.rect.y - r.y) < 0.5f &&
                std::abs(g.rect.width - r.width) < 0.5f && g.background == background)
                return true;
        return false;
    }
};

} // namespace

TEST_F(Objectives, APointIsHeldByWhoeverStandsAloneInItAndScoresEverySecond)
{
    Zolt::gameScoreTarget = 200;
    start("DOM_ceres");
    Objective_capturable* a = point("pointA");
    Objective_capturable* b = point("pointB");
    ASSERT_TRUE(a && b);
    const engine::Vec3 atA = eng->scene().find("pointA")->position() + engine::Vec3(2.5f, 0, 2.5f);
    const engine::Vec3 atB = eng->scene().find("pointB")->position() + engine::Vec3(-2.5f, 0, -2.5f);
    const engine::Vec3 redHome{-20, 0, 36}, blueHome{20, 0, -36};
    vehicle_stats* red = nth(1, 0);
    vehicle_stats* blue = nth(2, 0);
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(a->ownedBy, 0);
    ASSERT_TRUE(lightsOf("pointA"));
    EXPECT_EQ(*lightsOf("pointA"), materialColor("mats/black"));
    runGame(2.0);
    EXPECT_EQ(match->scoreTeam1 + match->scoreTeam2, 0) << "nobody's points score nothing";

    // One red vehicle: red from the first frame it stands there, a point a second, also after it left.
    put(red, atA);
    ASSERT_TRUE(runUntil([&] { return a->ownedBy == 1; }, 0.5));
    EXPECT_EQ(*lightsOf("pointA"), materialColor("mats/redTeam"));
    toNextTick();
    const int redAt = match->scoreTeam1;
    runGame(2.5);
    EXPECT_EQ(match->scoreTeam1, redAt + 2);
    put(red, redHome);
    toNextTick();
    runGame(3.5);
    EXPECT_EQ(a->ownedBy, 1) << "an empty point keeps its last sole occupant";
    EXPECT_EQ(match->scoreTeam1, redAt + 6);
    EXPECT_EQ(match->scoreTeam2, 0);

    // A blue vehicle joins the red one: nobody's, lights black, no points until one stands alone.
    put(red, atA);
    put(blue, atA + engine::Vec3(-5, 0, 0));
    ASSERT_TRUE(runUntil([&] { return a->ownedBy == 0; }, 0.5));
    EXPECT_EQ(*lightsOf("pointA"), materialColor("mats/black"));
    const int contestedAt = match->scoreTeam1;
    runGame(3.0);
    EXPECT_EQ(match->scoreTeam1, contestedAt);
    EXPECT_EQ(match->scoreTeam2, 0);
    put(red, redHome);
    ASSERT_TRUE(runUntil([&] { return a->ownedBy == 2; }, 0.5));
    EXPECT_EQ(*lightsOf("pointA"), materialColor("mats/blueTeam"));
    toNextTick();
    EXPECT_EQ(match->scoreTeam2, 1);

    // Wrecks and effects are no vehicles: a loose body without a vehicle's tag, the death effect, a
    // destroyed vehicle's pieces. The point stays nobody's and the HUD shows neither team on it.
    engine::GameObject* crate = eng->scene().createObject("crate");
    crate->setPosition(atB + engine::Vec3(0, 1.5f, 0));
    crate->addComponent<engine::Rigidbody>()->mass = 50;
    crate->addComponent<engine::BoxCollider>()->size = {1.5f, 1.5f, 1.5f};
    eng->resources().instantiate("prefabs/death", atB, engine::Quat(1, 0, 0, 0));
    vehicle_stats* doomed = nth(2, 1);
    put(doomed, atB + engine::Vec3(4, 0, 4));
    doomed->Die();
    runGame(2.0);
    EXPECT_EQ(b->ownedBy, 0);
    EXPECT_EQ(*lightsOf("pointB"), materialColor("mats/black"));
    runGame(3.2); // the destroyed bot comes back, driving: stop it too
    match->pauseCPUs(true);

    // Both points red: two points a second, and the target ends the battle in red's favour.
    put(blue, blueHome);
    put(red, atA);
    put(nth(1, 1), atB);
    ASSERT_TRUE(runUntil([&] { return a->ownedBy == 1 && b->ownedBy == 1; }, 1.0));
    const float s = float(match->siz), w2 = float(eng->screenWidth() / 2);
    EXPECT_TRUE(boxAt({w2 - 2.4f * s, 0.8f * s, s, 0.2f * s}, match->RedFontC)) << "pointA red on the plate";
    EXPECT_TRUE(boxAt({w2 - 2.4f * s, 1.2f * s, s, 0.2f * s}, match->RedFontC)) << "pointB red on the plate";
    EXPECT_FALSE(boxAt({w2 + 1.4f * s, 0.8f * s, s, 0.2f * s}, match->BluFontC));
    toNextTick();
    const int both = match->scoreTeam1;
    runGame(2.5);
    EXPECT_EQ(match->scoreTeam1, both + 4);
    match->scoreTeam1 = 196;
    ASSERT_TRUE(runUntil([&] { return match->gameHasEnded != 0; }, 3.0));
    EXPECT_EQ(match->scoreTeam1, 200);
    EXPECT_EQ(match->gameHasEnded, 1);
    ASSERT_TRUE(runUntil([&] { return eng->sceneName() == "postRun"; }, 1.0));
}

TEST_F(Objectives, RedPushesTheReactorAtThePaceOfTheTargetWithTheBeamOnTheNearestRed)
{
    const struct {
        int target;
        const char* clockAtStart;
    } cases[] = {{1, "5:00"}, {2, "10:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Zolt::gameScoreTarget = c.target;
        load("PUSH_mars");
        EXPECT_TRUE(eng->gui().showsText(c.clockAtStart)) << "the full time from the first frame";
        ASSERT_TRUE(runUntil([&] { return !vehicles().empty(); }, 9.0));
        frames(1);
        match->pauseCPUs(true);
        EXPECT_FALSE(eng->gui().showsText(c.clockAtStart)) << "the clock runs from 8 s";
        Objective_payload* r = reactor();
        ASSERT_NE(r, nullptr);
        engine::GameObject& o = r->gameObject();
        EXPECT_FLOAT_EQ(r->distanceTotal, 50.0f);
        EXPECT_FALSE(r->owned);
        const engine::Vec3 start = o.position();
        runGame(1.0);
        EXPECT_EQ(o.position(), start) << "nobody at it: it stands";

        // One red vehicle among three blue ones: it moves, and the beam reaches the red one.
        vehicle_stats* red = nth(1, 1);
        const std::pair<vehicle_stats*, engine::Vec3> crowd[] = {
            {red, {2.0f, 0, -1.8f}}, {nth(2, 0), {-2.2f, 0, -1.8f}}, {nth(2, 1), {-2.2f, 0, 2.6f}}, {nth(2, 2), {2.2f, 0, 2.8f}}};
        std::vector<std::pair<vehicle_stats*, engine::Vec3>> homes;
        for (const auto& [v, offset] : crowd) {
            homes.push_back({v, v->gameObject().position()});
            put(v, start + offset);
        }
        ASSERT_TRUE(runUntil([&] { return r->owned; }, 0.5));
        const engine::Vec3 from = o.position();
        runGame(2.0); // 100 physics steps
        const float perStep = 0.000166667f / float(c.target) * 50.0f;
        EXPECT_NEAR(glm::distance(o.position(), from), 100 * perStep, 1.5f * perStep);
        EXPECT_LT(o.position().z, from.z) << "toward the goal";
        EXPECT_NEAR(r->normalizedProgress, 1 - glm::distance(o.position(), r->targetPos) / 50.0f, 1e-5f);
        auto* beam = o.getComponent<engine::LineRenderer>();
        const engine::Vec3 end = beam->position(1);
        EXPECT_EQ(beam->position(0), o.child(0)->position());
        // It ends on one of the red vehicle's own pieces, where that piece touched the reactor.
        bool onRed = false;
        for (auto* col : red->gameObject().getComponentsInChildren<engine::Collider>())
            onRed |= glm::distance(end, col->gameObject().position()) < 1e-4f;
        EXPECT_TRUE(onRed) << "the beam ends at the red vehicle";
        EXPECT_GE(beam->startWidth(), 0.1f);
        EXPECT_LE(beam->startWidth(), 0.3f);

        // Everyone leaves: ten more frames of push, then it stops and the beam falls back to rest.
        for (const auto& [v, home] : homes) put(v, home);
        int movingFrames = 0;
        engine::Vec3 last = o.position();
        for (int i = 0; i < 30; ++i) {
            frames(1);
            if (o.position() != last) ++movingFrames;
            last = o.position();
        }
        // Eleven frames, less the few of them that fall between two physics steps.
        EXPECT_GE(movingFrames, 8);
        EXPECT_LE(movingFrames, 11);
        EXPECT_FALSE(r->owned);
        EXPECT_EQ(beam->position(1), o.child(1)->position());
        EXPECT_EQ(match->scoreTeam1 + match->scoreTeam2, 0);
    }
}

TEST_F(Objectives, TheGoalWinsForRedAndStopsTheReactor)
{
    // Five points, the end of a battle of target 1.
    Zolt::gameScoreTarget = 1;
    start("PUSH_mars");
    Objective_payload* r = reactor();
    engine::GameObject& o = r->gameObject();
    o.setPosition(r->targetPos + engine::Vec3(0, 0, 0.7f));
    put(nth(1, 0), o.position() + engine::Vec3(2.4f, 0, 0)); // the player's own team
    ASSERT_TRUE(runUntil([&] { return match->gameHasEnded != 0; }, 2.0));
    EXPECT_EQ(match->scoreTeam1, 5);
    EXPECT_EQ(match->scoreTeam2, 0);
    EXPECT_EQ(match->gameHasEnded, 1);
    EXPECT_FALSE(r->canMove);
    EXPECT_LT(glm::distance(o.position(), r->targetPos), 0.5f);
    const engine::Vec3 arrived = o.position();
    frames(30);
    EXPECT_EQ(o.position(), arrived);
}

TEST_F(Objectives, TheClockRunningOutWinsForBlue)
{
    // Blue's five points, a defeat for a red player, 0:00 on the plate, and no push afterwards.
    Zolt::gameScoreTarget = 1;
    start("PUSH_ceres");
    Objective_payload* r = reactor();
    r->timeLeft = 3;
    ASSERT_TRUE(runUntil([&] { return match->gameHasEnded != 0; }, 3.5));
    EXPECT_EQ(r->timeLeft, 0);
    EXPECT_EQ(r->showMinutesLeft * 60 + r->showSecsLeft, 0);
    EXPECT_EQ(match->scoreTeam2, 5);
    EXPECT_EQ(match->scoreTeam1, 0);
    EXPECT_EQ(match->gameHasEnded, 2);
    EXPECT_TRUE(eng->gui().showsText("DEFEAT"));
    EXPECT_FALSE(r->canMove);
    put(nth(1, 0), r->gameObject().position() + engine::Vec3(2.4f, 0, 0));
    const engine::Vec3 stopped = r->gameObject().position();
    frames(30);
    EXPECT_EQ(r->gameObject().position(), stopped) << "no push after the time is up";
}

TEST_F(Objectives, TheWallsRiseOnceTheReactorIsPastHalfAndKillVolumesScoreNothing)
{
    Zolt::gameScoreTarget = 1;
    start("PUSH_mars");
    Objective_payload* r = reactor();
    engine::GameObject& o = r->gameObject();
    std::vector<payload_rise*> walls = eng->scene().findObjectsOfType<payload_rise>();
    ASSERT_EQ(walls.size(), 2u);
    std::vector<float> low;
    for (auto* w : walls) low.push_back(w->gameObject().position().y);
    EXPECT_FLOAT_EQ(walls[0]->rise, low[0] + 2.0f) << "the rise is turned into the height at start";

    // Just short of half, pushed across it by a red vehicle.
    o.setPosition(r->targetPos + engine::Vec3(0, 0, 25.2f));
    put(nth(1, 0), o.position() + engine::Vec3(2.4f, 0, 0));
    ASSERT_TRUE(runUntil([&] { return r->normalizedProgress > 0.5f; }, 3.0));
    const double passed = eng->time().time;
    EXPECT_FALSE(walls[0]->rising);
    ASSERT_TRUE(runUntil([&] { return walls[0]->rising && walls[1]->rising; }, 1.05));
    EXPECT_LE(eng->time().time - passed, 1.0 + 1e-6);
    ASSERT_TRUE(runUntil([&] { return !walls[0]->enabled() && !walls[1]->enabled(); }, 2.0));
    for (size_t i = 0; i < walls.size(); ++i) {
        const engine::Vec3 p = walls[i]->gameObject().position();
        EXPECT_EQ(p.y, low[i] + 2.0f) << "settled exactly 2 higher";
        // The wall's collider came up with it: a ray from above stops on its top.
        const auto hit = engine::raycast({p.x, 20, p.z}, {0, -1, 0}, 40);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, p.y + 1.2f, 0.05f);
    }

    // A blue bot in a pit's kill volume: destroyed, back 5 s later, and nobody scores.
    vehicle_stats* faller = nth(2, 1);
    const engine::ObjectHandle fallen(&faller->gameObject());
    faller->gameObject().setPosition(eng->scene().find("deathPit1")->position());
    ASSERT_TRUE(runUntil([&] { return !fallen.alive(); }, 0.5));
    EXPECT_EQ(match->deathsOf(2), 1);
    EXPECT_EQ(pending(2), 1);
    runGame(5.1);
    EXPECT_EQ(pending(2), 0);
    EXPECT_EQ(team(2).size(), 4u);
    EXPECT_EQ(match->scoreTeam1 + match->scoreTeam2, 0);
}
