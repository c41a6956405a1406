// The reward screen's arithmetic with no scene: the rows, the counting, the boost and the teaser.
#include <gtest/gtest.h>

#include "rewards/reward_rows.hpp"

using namespace reward_rows;

namespace {

// Counts a screen to the end as the physics steps would, with the half-second pause between the
// two phases; the steps taken, or -1 when it never ends.
int countToEnd(Count& c, const Rows& rows)
{
    c.canCount1 = true;
    for (int step = 0; step < 2000; ++step) {
        if (countStep(c, rows)) c.canCount2 = true;
        if (c.canLeave) return step;
    }
    return -1;
}

} // namespace

TEST(RewardRows, RowsTotalsAndTheNextScene)
{
    struct Case {
        int p, base, elite, boost, total, boostedTotal;
        const char* next;
    } cases[] = {
        {50, 40, 50, 500, 90, 590, "RRG"},
        {12, 9, 12, 120, 21, 141, "menu"},  // base row exactly 9: no box
        {13, 10, 13, 130, 23, 153, "RRG"},  // base row exactly 10: the box
        {0, 0, 0, 0, 0, 0, "menu"},
        {1525, 1220, 1525, 15250, 2745, 17995, "RRG"}, // a Control victory's earnings
        {1, 0, 1, 10, 1, 11, "menu"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.p);
        const Rows r = rowsFor(k.p);
        EXPECT_EQ(r, (Rows{k.base, k.elite, k.boost}));
        EXPECT_STREQ(nextScene(r), k.next);

        Count c = startingCount(r);
        EXPECT_EQ(c.showTarget_finalRew, k.total);
        ASSERT_GE(countToEnd(c, r), 0) << "the counting must end";
        EXPECT_EQ(c, (Count{k.base, k.elite, k.boost, k.total, k.total, false, false, true}));

        bool boosted = false;
        int hexes = 2;
        ASSERT_TRUE(boost(c, r, boosted, hexes));
        EXPECT_TRUE(boosted);
        EXPECT_EQ(hexes, 1);
        EXPECT_FALSE(c.canLeave) << "the boosted total counts up again before leaving";
        ASSERT_GE(countToEnd(c, r), 0);
        EXPECT_EQ(c.show_finalRew, k.boostedTotal);
        EXPECT_EQ(c.showTarget_finalRew, k.boostedTotal);
    }
}

TEST(RewardRows, TheRowsCountUpAndSnapBeforeTheTotalStarts)
{
    const Rows r = rowsFor(50);
    Count c = startingCount(r);
    EXPECT_EQ(countStep(c, r), false) << "nothing counts before the first phase starts";
    EXPECT_EQ(c, startingCount(r));

    c.canCount1 = true;
    int snaps = 0, steps = 0;
    int lastBoost = 0;
    while (c.canCount1 && steps++ < 100) {
        if (countStep(c, r)) ++snaps;
        EXPECT_GE(c.show_boostRew, lastBoost);
        EXPECT_LE(c.show_boostRew, r.boost);
        lastBoost = c.show_boostRew;
        EXPECT_EQ(c.show_finalRew, 0) << "the total waits for the rows";
    }
    EXPECT_EQ(snaps, 1);
    // 0 → 50 → 95 → 135 …: a tenth of the way each step, truncated, until within 100 of 500.
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(c.show_baseRew, 40);
    EXPECT_EQ(c.show_eliteRew, 50);
    EXPECT_EQ(c.show_boostRew, 500);
    EXPECT_EQ(countToward(0, 500), 50);
    EXPECT_EQ(countToward(95, 500), 135);
    EXPECT_EQ(countToward(7, 10), 7) << "truncation: a short way left never moves";
}

TEST(RewardRows, ABoostDuringTheRowsCountsTheBoostedTotalOnceTheRowsAreDone)
{
    const Rows r = rowsFor(50);
    Count c = startingCount(r);
    c.canCount1 = true;
    countStep(c, r);
    bool boosted = false;
    int hexes = 1;
    ASSERT_TRUE(boost(c, r, boosted, hexes));
    EXPECT_EQ(hexes, 0);
    EXPECT_TRUE(c.canCount1 && c.canCount2);
    // While the rows count the total stands still.
    while (c.canCount1) {
        countStep(c, r);
        EXPECT_EQ(c.show_finalRew, 0);
    }
    while (!c.canLeave) countStep(c, r);
    EXPECT_EQ(c.show_finalRew, 590);
}

TEST(RewardRows, WithoutAHexTheBoostChangesNothing)
{
    const Rows r = rowsFor(50);
    Count c = startingCount(r);
    countToEnd(c, r);
    const Count before = c;
    bool boosted = false;
    int hexes = 0;
    EXPECT_FALSE(boost(c, r, boosted, hexes));
    EXPECT_EQ(c, before);
    EXPECT_FALSE(boosted);
    EXPECT_EQ(hexes, 0);
}

TEST(RewardRows, TheTeaserShowsAHexOnZeroElseTheNumber)
{
    EXPECT_EQ(teaser(0, 512), "1");
    for (int roll = 1; roll <= 4; ++roll) EXPECT_EQ(teaser(roll, 400 + roll), std::to_string(400 + roll));
}
