// The effects' numbers and the skin table, as tables of cases with no scene.
#include <gtest/gtest.h>

#include <limits>

#include "vehicles/fx_rules.hpp"
#include "vehicles/skin_table.hpp"

// The expected bites are maxHP / 100 with the fraction dropped: 1399 gives 13, not 14. A target
// whose maximum is under 100 therefore loses nothing, as 99 gives 0, and a maximum of 0 is
// accepted input.
TEST(LaserRule, TakesAHundredthOfTheTargetsMaximumInWholePoints)
{
    const struct {
        int maxHP, bite;
    } cases[] = {{800, 8}, {1399, 13}, {100, 1}, {99, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(laserDamage(c.maxHP), c.bite) << c.maxHP;
}

// Either value can end the line first. At full opacity, widening it from 0.5 to 0.6 buys two more
// steps, 16 to 18, while at width 0.6 dropping the opacity to 0.3 cuts 18 to 11.
TEST(TracerRule, FadesAndThinsUntilItGoes)
{
    // Steps until the tracer goes, from its opacity and the width the gun gave it.
    const struct {
        float alpha, width;
        int steps;
    } cases[] = {
        {1.0f, 0.5f, 16}, // the tank's and the bots' guns
        {1.0f, 0.6f, 18}, // the hover's gun
        {0.3f, 0.6f, 11}, // a faint line ends sooner through its opacity
        {0.05f, 0.5f, 1},
    };
    for (const auto& c : cases) {
        TracerFade f{c.alpha, c.width, false};
        int n = 0;
        // The cap of 100 turns a tracer that never goes into a failed count instead of a hang.
        while (!f.gone && n < 100) {
            // Both values must shrink strictly on every step, the last one included; f then
            // carries them into the next step.
            const TracerFade next = tracerStep(f.alpha, f.width);
            EXPECT_LT(next.alpha, f.alpha);
            EXPECT_LT(next.width, f.width);
            f = next;
            ++n;
        }
        EXPECT_EQ(n, c.steps) << "alpha " << c.alpha << " width " << c.width;
    }
}

// The last argument of trackAdvance picks the belt, true for left. Forward throttle lowers both
// offsets by 0.05 at full, and steering lowers one while raising the other. For a bot the drive's
// third number gates the throttle: at 0, {1, 1, 0} leaves just the steering's -0.05 and 0.05.
TEST(TrackRule, ThrottleMovesBothBeltsAlikeAndSteeringMovesThemApart)
{
    const struct {
        const char* what;
        TrackDrive drive;
        bool player;
        float left, right; // the offsets after one step from 0
    } cases[] = {
        {"player turns right on the spot", {0, 1, 1}, true, -0.05f, 0.05f},
        {"player turns left on the spot", {0, -1, 1}, true, 0.05f, -0.05f},
        {"player drives forward", {1, 0, 1}, true, -0.05f, -0.05f},
        {"player backs up", {-1, 0, 1}, true, 0.05f, 0.05f},
        {"player's throttle counts whatever movSpeed says", {1, 0, 0}, true, -0.05f, -0.05f},
        {"bot drives", {0.5f, 0, 20}, false, -0.025f, -0.025f},
        {"standing bot scrolls only by its steering", {1, 1, 0}, false, -0.05f, 0.05f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(trackAdvance(0, c.drive, c.player, true), c.left) << c.what;
        EXPECT_FLOAT_EQ(trackAdvance(0, c.drive, c.player, false), c.right) << c.what;
    }
    // An offset of 1.0 goes to 0.95, so the step adds to the old value.
    EXPECT_FLOAT_EQ(trackAdvance(1.0f, {1, 0, 1}, true, true), 0.95f) << "the offset keeps adding up";
}

// The flag picks the side, true being the lower one: 2.0 with a reach of 0.04 gives 1.96 or 2.04.
// A reach of 0 leaves x as it was.
TEST(ShakeRule, StaysWithinItsReachOnTheSideItIsTold)
{
    EXPECT_FLOAT_EQ(shakeX(2.0f, 0.04f, true), 1.96f);
    EXPECT_FLOAT_EQ(shakeX(2.0f, 0.04f, false), 2.04f);
    EXPECT_FLOAT_EQ(shakeX(-1.0f, 0.0f, true), -1.0f);
}

TEST(EngineNoteRule, RisesWithSpeedAndHoldsAtFullRevs)
{
    const EngineNote idle = engineNote(0, 12), half = engineNote(6, 12), full = engineNote(12, 12);
    EXPECT_LT(idle.pitch, half.pitch);
    EXPECT_LT(half.pitch, full.pitch);
    EXPECT_LT(idle.volume, full.volume);
    const struct {
        float speed, full;
    } same_as_full[] = {{40, 12}, {-12, 12}}, same_as_idle[] = {{5, 0}, {std::numeric_limits<float>::quiet_NaN(), 12}};
    // Speed past full is held, and reversing at -12 sounds like driving at 12. The comparison is
    // exact, so the cap has to land on the very same pitch.
    for (const auto& c : same_as_full) EXPECT_EQ(engineNote(c.speed, c.full).pitch, full.pitch) << c.speed;
    // A full speed of 0 would divide by zero, and a NaN speed slips through ordinary comparisons;
    // both must end at the idle pitch.
    for (const auto& c : same_as_idle) EXPECT_EQ(engineNote(c.speed, c.full).pitch, idle.pitch) << c.speed;
}

TEST(SkinTable, EverySkinAndLayer)
{
    const struct {
        int skin;
        const char* caption;
        LayerPaint layers[3];
    } table[] = {
        {0, "gray", {{145, 143, 167}, {120, 120, 141}, {81, 81, 106}}},
        {1, "desert", {{242, 194, 81}, {214, 161, 50}, {189, 114, 41}}},
        {2, "mud", {{204, 116, 33}, {137, 117, 97}, {135, 78, 23}}},
        {3, "l. blue", {{90, 90, 181}, {71, 78, 142}, {40, 44, 81}}},
        {4, "d. blue", {{40, 60, 181}, {30, 40, 100}, {20, 30, 85}}},
        {5, "green", {{152, 160, 171}, {0, 181, 104}, {4, 81, 49}}},
        {6, "monstr", {{60, 60, 80}, {193, 254, 0}, {40, 40, 70}}},
        {7, "gold", {{60, 60, 80}, {40, 40, 70}, {0, 0, 0, true}}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(skinCaption(row.skin), row.caption);
        // Layers count from 1 while the row's array counts from 0, hence layer - 1. An empty
        // result would also fail here, since an empty optional never equals a paint.
        for (int layer = 1; layer <= 3; ++layer)
            EXPECT_EQ(skinLayerPaint(row.skin, layer), row.layers[layer - 1]) << row.skin << "/" << layer;
    }
}

// A skin and a layer out of range are treated differently: the skin falls back to 0 and still
// yields paint, while the layer yields nothing even for a valid skin such as 7.
TEST(SkinTable, AnythingOutsideReadsAsSkinZeroOrNothing)
{
    // 8 is the first number past the table, and the two integer limits catch arithmetic on the
    // index that would overflow.
    for (int skin : {8, 99, -1, -3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(wornSkin(skin), 0) << skin;
        EXPECT_EQ(skinCaption(skin), "gray") << skin;
        for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(skinLayerPaint(skin, layer), skinLayerPaint(0, layer)) << skin;
    }
    for (int layer : {0, 4, -1, 99}) EXPECT_EQ(skinLayerPaint(7, layer), std::nullopt) << layer;
    EXPECT_EQ(wornSkin(7), 7);
}
