// The objectives through the real renderer (Mesa's software GL, no display): a capture point held
// by the player's red tank, its lights red and red's mark on the plate; and the reactor pushed by
// the player, its beam reaching the tank and the progress and clock on the plate. The frames are
// saved as PNGs under the test output folder for a look.
#include <gtest/gtest.h>

#include "platform/render_components.hpp"
#include "tests/battle/battle_gl_fixture.hpp"
#include "tests/battle/objectives_fixture.hpp"

namespace {

class ObjectivesGl : public ObjectivesFixtureOf<BattleGlFixture> {
protected:
    engine::Color at(engine::Vec2 p) const
    {
        const std::uint8_t* px = &pixels[(size_t(p.y) * W + size_t(p.x)) * 4];
        return engine::Color::from255(px[0], px[1], px[2]);
    }
    // Where a world point lands in the picture (origin top left), when it is in front and on screen.
    std::optional<engine::Vec2> onScreen(engine::Vec3 world) const
    {
        const engine::Vec3 p = engine::Camera::mainIn(eng->scene())->worldToScreenPoint(world);
        if (p.z <= 0 || p.x < 2 || p.y < 2 || p.x > W - 3 || p.y > H - 3) return std::nullopt;
        return engine::Vec2(p.x, float(H) - p.y);
    }
    // The most strongly coloured pixel of a small square, by a test of its channels.
    template <class F> bool anyNear(engine::Vec2 c, F test) const
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (test(at({c.x + dx, c.y + dy}))) return true;
        return false;
    }
    vehicle_stats* player() const
    {
        for (auto* v : vehicles())
            if (v->gameObject().compareTag("player")) return v;
        return nullptr;
    }
};

bool reddish(engine::Color c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool cyan(engine::Color c) { return c.b > c.r + 0.2f && c.g > c.r + 0.2f; }

} // namespace

TEST_F(ObjectivesGl, APointHeldByRedShowsRedLightsAndRedsMark)
{
    Zolt::gameScoreTarget = 200;
    start("DOM_mars");
    engine::GameObject* pointA = eng->scene().find("pointA");
    // The player's tank at the near edge of the point, facing across it, the camera behind.
    put(player(), pointA->position() + engine::Vec3(1.5f, 0, 3.6f));
    ASSERT_TRUE(runUntil([&] { return point("pointA")->ownedBy == 1; }, 1.0));
    runGame(1.5); // the camera settles behind the tank
    shoot("dom_point_held");
    int seen = 0, red = 0;
    for (engine::GameObject* c : pointA->children()) {
        if (c->name() != "light") continue;
        if (auto p = onScreen(c->position())) {
            ++seen;
            red += anyNear(*p, reddish) ? 1 : 0;
        }
    }
    EXPECT_GE(seen, 2) << "the camera sees the point's lights";
    EXPECT_EQ(red, seen) << "every light in view is red";
    const float s = float(match->siz), w2 = float(W / 2);
    // The marks stand out of their frames on the left of red's score box, which covers the rest.
    EXPECT_TRUE(reddish(at({w2 - 2.3f * s, 0.9f * s}))) << "pointA's red mark on the plate";
    EXPECT_FALSE(reddish(at({w2 - 2.3f * s, 1.3f * s}))) << "pointB is nobody's";
}

TEST_F(ObjectivesGl, TheReactorPushedByThePlayerDrawsItsBeamToTheTank)
{
    Zolt::gameScoreTarget = 1;
    start("PUSH_mars");
    Objective_payload* r = reactor();
    put(player(), r->gameObject().position() + engine::Vec3(3.0f, 0, 2.8f)); // at the edge: a long beam
    ASSERT_TRUE(runUntil([&] { return r->owned; }, 1.0));
    runGame(1.5);
    shoot("push_reactor_beam");
    auto* beam = r->gameObject().getComponent<engine::LineRenderer>();
    const engine::Vec3 a = beam->position(0), b = beam->position(1);
    int samples = 0, lit = 0;
    for (float t = 0.15f; t <= 0.86f; t += 0.1f)
        if (auto p = onScreen(a + (b - a) * t)) {
            ++samples;
            lit += anyNear(*p, cyan) ? 1 : 0;
        }
    EXPECT_GE(samples, 5) << "the beam is in view";
    EXPECT_GE(lit, samples - 1) << "and drawn along its length";
    EXPECT_GT(r->normalizedProgress, 0.0f);
    EXPECT_TRUE(eng->gui().showsText("4:59") || eng->gui().showsText("4:58") || eng->gui().showsText("4:57"));
}
