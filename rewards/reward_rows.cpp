/*
 * Turns a battle's earnings into rows and rolls the shown numbers toward them, one countStep at a
 * time. All progress sits in the caller's Count: the caller turns canCount1 on, countStep reports
 * when the rows are done, the caller then turns canCount2 on, and countStep sets canLeave once the
 * total is reached.
 */
#include "rewards/reward_rows.hpp"

namespace reward_rows {

Rows rowsFor(int p)
{
    // Single precision, as the earnings were multiplied at the battle's end.
    return {int(float(p) * 0.8f), p, p * 10};
}

Count startingCount(const Rows& rows)
{
    Count c;
    c.showTarget_finalRew = rows.base + rows.elite;
    return c;
}

int countToward(int shown, int target)
{
    const float a = float(shown), b = float(target);
    // Truncation stalls a rising count once it is less than ten short: 991 toward 1000 gives
    // 991.9, so 991 again. The snap in countStep is what finishes it.
    return int(a + (b - a) * 0.1f);
}

bool countStep(Count& c, const Rows& rows)
{
    if (c.canCount1) {
        c.show_baseRew = countToward(c.show_baseRew, rows.base);
        c.show_eliteRew = countToward(c.show_eliteRew, rows.elite);
        c.show_boostRew = countToward(c.show_boostRew, rows.boost);
        // Close enough to read: the rows snap to their values instead of crawling the last stretch.
        if (rows.boost - 100 < c.show_boostRew) {
            c.show_baseRew = rows.base;
            c.show_eliteRew = rows.elite;
            c.show_boostRew = rows.boost;
            c.canCount1 = false;
            return true;
        }
    } else if (c.canCount2) {
        c.show_finalRew = countToward(c.show_finalRew, c.showTarget_finalRew);
        if (c.showTarget_finalRew - 100 < c.show_finalRew) {
            c.show_finalRew = c.showTarget_finalRew;
            c.canCount2 = false;
            c.canLeave = true;
        }
    }
    return false;
}

bool boost(Count& c, const Rows& rows, bool& boosted, int& hexes)
{
    if (hexes < 1) return false;
    hexes -= 1;
    boosted = true;
    // The total counts on from the number already shown: with P = 1000 the target goes from 1800
    // to 11800.
    c.showTarget_finalRew += rows.boost;
    c.canCount2 = true;
    c.canLeave = false;
    return true;
}

std::string teaser(int roll, int number) { return roll == 0 ? "1" : std::to_string(number); }

} // namespace reward_rows
