// The ring of walls round an arena: what it hides from an eye inside, and what it must never hide.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/enclosure.hpp"

namespace {

using engine::Bounds;
using engine::Enclosure;
using engine::Vec3;

// Walls with their inner faces 48 m from the centre and their top at 8 m.
const Enclosure kRing{{0, 0}, {48, 48}, 8};

TEST(Enclosure, HidesWhatEverySightLineMeetsTheWallsUnderTheirTop)
{
    const struct {
        const char* what;
        Enclosure ring;
        Vec3 eye;
        Bounds box;
        bool hidden;
    } cases[] = {
        {"a floor beyond the far wall, under the eye", kRing, {0, 5, 0}, {{-300, 2, 52}, {300, 2.2f, 350}}, true},
        {"the same floor from above the walls' top", kRing, {0, 8.5f, 0}, {{-300, 2, 52}, {300, 2.2f, 350}}, false},
        {"the same floor from outside the ring", kRing, {0, 5, 49}, {{-300, 2, 52}, {300, 2.2f, 350}}, false},
        // From the centre the line leaves the ring 48/60 of the way to the box's near side, so a
        // top under 8.75 m stays under the walls' top there.
        {"a hill just under the sight line over the wall", kRing, {0, 5, 0}, {{-10, 0, 60}, {10, 8.7f, 80}}, true},
        {"a hill just over it", kRing, {0, 5, 0}, {{-10, 0, 60}, {10, 8.8f, 80}}, false},
        // Beyond the -x face from an eye near it: the line crosses 8/20 of the way, top under 12.5 m.
        {"beyond the near wall, just under", kRing, {-40, 5, 10}, {{-70, 0, -5}, {-60, 12.4f, 5}}, true},
        {"beyond the near wall, just over", kRing, {-40, 5, 10}, {{-70, 0, -5}, {-60, 12.6f, 5}}, false},
        // Beyond two faces at once the first crossing counts: 48/60 by x, 48/96 by z.
        {"beyond a corner, under the earlier crossing", kRing, {0, 5, 0}, {{60, 0, 96}, {70, 10.9f, 110}}, true},
        {"beyond a corner, over it", kRing, {0, 5, 0}, {{60, 0, 96}, {70, 11.1f, 110}}, false},
        {"a box reaching inside the ring", kRing, {0, 5, 0}, {{-10, 0, 40}, {10, 3, 80}}, false},
        {"a box round a corner whose footprint reaches in", kRing, {0, 5, 0}, {{30, 0, 30}, {90, 3, 90}}, false},
        {"a ring off the centre", {{0, -20}, {48, 48}, 8}, {0, 5, -20}, {{-10, 0, 40}, {10, 3, 60}}, true},
        {"the same box and a ring at the origin, which it reaches into", kRing, {0, 5, -20}, {{-10, 0, 40}, {10, 3, 60}},
         false},
        {"no ring", {{0, 0}, {0, 0}, 8}, {0, 5, 0}, {{-300, 2, 52}, {300, 2.2f, 350}}, false},
        {"an eye that is not a number", kRing, {NAN, 5, 0}, {{-300, 2, 52}, {300, 2.2f, 350}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::hiddenByEnclosure(c.ring, c.eye, c.box), c.hidden);
    }
}

} // namespace
