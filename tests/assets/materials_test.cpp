// The game's materials by path: team lights glow in their team's colour, the neutral light is
// dark, and a path that is no material of ours gives nothing.
#include "assets/materials.hpp"

#include <gtest/gtest.h>

#include "platform/material.hpp"

namespace {

enum class Hue { Red, Blue, Gold, Dark };

bool looks(const engine::Color& c, Hue h)
{
    switch (h) {
    case Hue::Red: return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f;
    case Hue::Blue: return c.b > 0.7f && c.r < 0.3f;
    case Hue::Gold: return c.r > 0.7f && c.g > 0.5f && c.b < 0.4f;
    case Hue::Dark: return c.r + c.g + c.b < 0.2f;
    }
    return false;
}

} // namespace

TEST(Materials, EachPathHasItsColourAndTeamLightsGlow)
{
    struct Case {
        const char* path;
        Hue hue;
        bool glows;
    };
    const Case cases[] = {
        {"mats/RedTeam", Hue::Red, true},   {"mats/BlueTeam", Hue::Blue, true}, {"mats/GOLD", Hue::Gold, false},
        {"mats/redTeam", Hue::Red, true},   {"mats/blueTeam", Hue::Blue, true}, {"mats/black", Hue::Dark, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto m = makeMaterial(c.path);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(looks(m->color, c.hue));
        EXPECT_FALSE(m->isTransparent());
        const float glow = m->emission.r + m->emission.g + m->emission.b;
        if (c.glows) {
            EXPECT_GT(glow, 0.5f);
        }
        EXPECT_NE(makeMaterial(c.path), m); // every call is a fresh resource
    }
    EXPECT_EQ(makeMaterial("mats/noFriction"), nullptr); // a physics material, not a look
    EXPECT_EQ(makeMaterial("mats/redteam"), nullptr);    // paths are exact
    EXPECT_EQ(makeMaterial(""), nullptr);
}
