// The battle HUD through the real renderer (Mesa's software GL, no display): the countdown with
// the objective, the pause menu and the victory banner over TDM_mars. Each frame is saved as a PNG
// under the test output folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/battle/battle_gl_fixture.hpp"

namespace {

class BattleHudGl : public BattleGlFixture {
protected:
    // The colour at a GUI point (origin top left).
    engine::Color at(engine::Vec2 p) const
    {
        const std::uint8_t* px = &pixels[(size_t(p.y) * W + size_t(p.x)) * 4];
        return engine::Color::from255(px[0], px[1], px[2]);
    }
    // The middle of the first control of the last pass showing this text.
    engine::Vec2 centre(const std::string& text) const
    {
        auto c = controlAt(text);
        EXPECT_TRUE(c) << text;
        return c.value_or(engine::Vec2(0));
    }
};

bool near(engine::Color a, engine::Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.08f; }

} // namespace

TEST_F(BattleHudGl, CountdownPauseAndVictoryOverTheArena)
{
    Zolt::gameScoreTarget = 2;
    load("TDM_mars");
    runGame(2.0);
    shoot("battle_countdown");
    EXPECT_TRUE(eng->gui().showsText("destroy the enemy"));
    // The top plate in red's dark tint, the numbers light on the arena.
    EXPECT_TRUE(near(at({W / 2.f, 0.25f * 72}), engine::Color::from255(32, 0, 0)));

    ASSERT_TRUE(runUntil([&] { return !vehicles().empty(); }, 7.0));
    frames(5);
    pressPause();
    frames(1);
    shoot("battle_paused");
    EXPECT_TRUE(near(at(centre("continue")), engine::Color::from255(30, 130, 30)) ||
                near(at(centre("continue") + engine::Vec2(0, 0.4f * 72)), engine::Color::from255(30, 130, 30)));
    click(centre("continue"));

    for (int i = 0; i < 2; ++i)
        for (auto* v : team(2))
            if (v->gameObject().compareTag("BOT")) {
                v->applyDamage(100000);
                break;
            }
    frames(40); // the banner slides into place
    shoot("battle_victory");
    EXPECT_TRUE(eng->gui().showsText("VICTORY"));
    EXPECT_TRUE(near(at({W / 2.f, 3.2f * 72}), engine::Color::from255(32, 0, 0)));
}
