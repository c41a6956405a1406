// The lock-on markers: one per team in its colour, see-through between the strokes so the target
// shows, and served by the resources under the paths the gun asks for.
#include "assets/target_pictures.hpp"

#include <gtest/gtest.h>

#include "platform/texture.hpp"
#include "platform/engine.hpp"
#include "platform/resources.hpp"

namespace {

bool isTeam(engine::Color c, int team)
{
    // Faint pixels count for neither team, so soft stroke edges can't raise either tally. The
    // chosen channel must lead clearly: (0.9, 0.3, 0.3) passes as team 1, while white passes for
    // neither.
    if (c.a < 0.9f) return false;
    return team == 1 ? c.r > c.g + 0.4f && c.r > c.b + 0.4f : c.b > c.r + 0.4f && c.b > c.g + 0.2f;
}

} // namespace

TEST(TargetPictures, BracketsRingAndDotInTheTeamsColour)
{
    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        const auto t = makeTargetPicture("gui/targetted" + std::to_string(team));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width(), t->height());
        const int n = t->width(), mid = n / 2;
        int coloured = 0, other = 0, clear = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const engine::Color c = t->pixel(x, y);
                coloured += isTeam(c, team);
                // 3 - team swaps 1 and 2, giving the opposing team.
                other += isTeam(c, 3 - team);
                clear += c.a < 0.05f;
            }
        EXPECT_EQ(other, 0) << "no pixel of the other team";
        // At least a twentieth of the square must be strokes, and over half must be nearly
        // transparent. Pixels between the two alpha limits enter neither count.
        EXPECT_GT(coloured, n * n / 20);
        EXPECT_GT(clear, n * n / 2) << "most of it lets the target show through";
        EXPECT_TRUE(isTeam(t->pixel(mid, mid), team)) << "the dot";
        // Either of two neighbouring diagonal pixels will do, so the bracket may shift by one
        // pixel.
        EXPECT_TRUE(isTeam(t->pixel(6, 6), team) || isTeam(t->pixel(5, 5), team)) << "a corner bracket";
        EXPECT_LT(t->pixel(n / 7, mid).a, 0.05f) << "open between the ring and the brackets";
    }
    EXPECT_EQ(makeTargetPicture("gui/targetted3"), nullptr);
    EXPECT_EQ(targetPictureNames().size(), 2u);
}

TEST(TargetPictures, ServedByPathAndMadeOnce)
{
    engine::Engine eng({ZOLT_DATA_DIR, 320, 200, 1});
    // The pictures have to be registered before the first texture request below.
    addTargetPictures(eng.resources());
    const auto a = eng.resources().texture("gui/targetted1");
    ASSERT_NE(a, nullptr);
    // Compares pointers: a second request must return the same texture, not an equal copy.
    EXPECT_EQ(eng.resources().texture("gui/targetted1"), a);
    EXPECT_NE(eng.resources().texture("gui/targetted2"), nullptr);
}
