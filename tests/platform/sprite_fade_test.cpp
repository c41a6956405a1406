// A particle close enough to fill much of the view fades out before it does.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sprite_fade.hpp"

namespace {

using engine::nearFade;
using engine::SpriteInView;

// A 60-degree view: at 10 m its height spans 2 * 10 * tan(30°) = 11.55 m.
const float kTan30 = std::tan(3.14159265f / 6);

// What counts is the sprite's size over the height of the view at its depth. A size of 2 at 10 m
// is 2 / 11.55 = 0.17, kept whole; 6.06 is 0.525, midway between 0.35 and 0.7, so about half is
// kept.
TEST(SpriteFade, KeepsWhatSpansLittleOfTheViewAndDropsWhatWouldFillIt)
{
    const struct {
        const char* what;
        SpriteInView sprite;
        // Both bounds are inclusive, so an equal pair asks for exactly that value.
        float low, high;
    } cases[] = {
        {"a puff a sixth of the view high", {2, 10, kTan30}, 1, 1},
        {"just under the fade's start (0.35 of the view)", {4.0f, 10, kTan30}, 1, 1},
        {"halfway through the fade", {6.06f, 10, kTan30}, 0.45f, 0.55f},
        {"at the fade's end (0.7 of the view)", {8.1f, 10, kTan30}, 0, 0.0001f},
        {"the same puff nearer fills the view", {2, 1, kTan30}, 0, 0},
        {"the same puff farther is whole again", {6.06f, 30, kTan30}, 1, 1},
        {"a narrower view magnifies it", {2, 10, std::tan(3.14159265f / 24)}, 0, 0},
        {"centred on the eye", {1, 0, kTan30}, 0, 0},
        {"behind the eye", {1, -3, kTan30}, 0, 0},
        {"a broken depth", {1, NAN, kTan30}, 0, 0},
        {"an endless size", {INFINITY, 10, kTan30}, 0, 0},
        {"a sprite with no size covers nothing", {0, 0.1f, kTan30}, 1, 1},
        {"no view to measure by", {2, 1, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        const float kept = nearFade(c.sprite);
        EXPECT_GE(kept, c.low) << c.what;
        EXPECT_LE(kept, c.high) << c.what;
    }
}

TEST(SpriteFade, FadesSmoothlyAsItComesCloser)
{
    float last = 1;
    for (float depth = 12; depth > 4; depth -= 0.05f) {
        const float kept = nearFade({4, depth, kTan30});
        EXPECT_LE(kept, last + 1e-6f) << "at " << depth << " m";
        // At size 4 the fade runs from about 9.9 m to 4.95 m, some 99 steps averaging 0.01 each. A
        // limit of 0.03 allows an uneven curve but not a jump.
        EXPECT_LT(last - kept, 0.03f) << "no step at " << depth << " m";
        last = kept;
    }
    // The walk ends near 4 m, where the sprite spans over 0.8 of the view.
    EXPECT_EQ(last, 0.0f);
}

} // namespace
