// The control pictures: one for every path the battle scenes name, shaped like the rectangles
// they are stretched over, in the team's colour, see-through where the battle should show.
#include "assets/control_pictures.hpp"

#include <gtest/gtest.h>

#include "platform/texture.hpp"

namespace {

struct Tally {
    int red = 0, blue = 0, clear = 0, total = 0;
};

Tally tally(const engine::Texture& t)
{
    Tally n;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const engine::Color c = t.pixel(x, y);
            ++n.total;
            if (c.a < 0.05f) ++n.clear;
            if (c.a < 0.5f) continue;
            if (c.r > c.g + 0.3f && c.r > c.b + 0.3f) ++n.red;
            if (c.b > c.r + 0.3f && c.b > c.g + 0.15f) ++n.blue;
        }
    return n;
}

} // namespace

TEST(ControlPictures, EachPathShapedAndColouredForItsControl)
{
    struct Case {
        const char* path;
        float aspect; // width / height of the control's rectangle
        int team;     // 1 red, 2 blue, 0 neither
    };
    const Case cases[] = {
        {"gui/red_DpadTex", 1, 1}, {"gui/red_RPad", 1 / 0.6f, 1}, {"gui/red_FireBtn", 1, 1}, {"gui/red_SpecBtn", 1, 1},
        {"gui/blu_DpadTex", 1, 2}, {"gui/blu_RPad", 1 / 0.6f, 2}, {"gui/blu_FireBtn", 1, 2}, {"gui/blu_SpecBtn", 1, 2},
        {"gui/noBtn", 1, 0},
    };
    ASSERT_EQ(controlPictureNames().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto t = makeControlPicture(c.path);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(float(t->width()) / float(t->height()), c.aspect, 0.01f);
        EXPECT_GE(t->height(), 128) << "sharp at the usual control sizes";
        const Tally n = tally(*t);
        if (c.team == 1) {
            EXPECT_GT(n.red, n.total / 20);
            EXPECT_EQ(n.blue, 0);
        } else if (c.team == 2) {
            EXPECT_GT(n.blue, n.total / 20);
            EXPECT_EQ(n.red, 0);
        } else {
            EXPECT_EQ(n.red + n.blue, 0) << "the countdown button is grey";
        }
        EXPECT_GT(n.clear, 0) << "round corners let the battle show";
    }
    EXPECT_EQ(makeControlPicture("gui/green_DpadTex"), nullptr);
    EXPECT_EQ(makeControlPicture("maps/mars/ground"), nullptr);
}

TEST(ControlPictures, TheDirectionPadShowsItsDeadSquareAndTheAimPadItsStillStrip)
{
    // The pad's middle third is the dead square: its centre is darker and more opaque than the
    // arrow in the cell above it, which is the team's colour.
    const auto pad = makeControlPicture("gui/red_DpadTex");
    const int s = pad->width();
    const engine::Color middle = pad->pixel(s / 2, s / 2), up = pad->pixel(s / 2, s / 6);
    EXPECT_GT(up.r, 0.8f);
    EXPECT_LT(middle.r, up.r);
    EXPECT_GT(middle.a, 0.5f);
    // The aim pad's middle fifth differs from what lies just outside it at the same height.
    const auto aim = makeControlPicture("gui/blu_RPad");
    const int w = aim->width(), h = aim->height();
    const engine::Color strip = aim->pixel(w / 2, h * 3 / 4), beside = aim->pixel(w / 2 + w / 10 + 6, h * 3 / 4);
    EXPECT_GT(strip.b - strip.r, beside.b - beside.r) << "the still strip is tinted";
}
