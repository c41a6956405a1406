#pragma once
// The reward screen's arithmetic: the rows a battle's earnings make, how the shown numbers count
// up each physics step, what the boost does, and the teaser of the random row. Plain values in
// and out, so a table of cases can check them without a scene.
#include <string>

namespace reward_rows {

// The three rows of a battle that earned P tris.
struct Rows {
    int base = 0;  // P × 0.8, truncated
    int elite = 0; // P
    int boost = 0; // P × 10
    bool operator==(const Rows&) const = default;
};
Rows rowsFor(int playerReward);

// Only a base row above 9 earns the random reward box afterwards.
inline bool leadsToBox(const Rows& rows) { return rows.base > 9; }
inline const char* nextScene(const Rows& rows) { return leadsToBox(rows) ? "RRG" : "menu"; }

// What the screen shows and where it is in its counting.
struct Count {
    int show_baseRew = 0, show_eliteRew = 0, show_boostRew = 0, show_finalRew = 0;
    int showTarget_finalRew = 0;
    bool canCount1 = false, canCount2 = false, canLeave = false;
    bool operator==(const Count&) const = default;
};

// The screen as it starts: nothing shown yet, the total to pay is base + elite.
Count startingCount(const Rows& rows);

// A tenth of the way from shown to target, truncated, as the numbers roll up.
int countToward(int shown, int target);

// One physics step of the counting. True when the rows have just reached their values, so the
// total starts counting half a second later.
bool countStep(Count& count, const Rows& rows);

// The boost bought with one hex: the total grows by the boost row and counts up again. Without a
// hex nothing changes and the store page should open (false).
bool boost(Count& count, const Rows& rows, bool& boosted, int& hexes);

// The random row's teaser from a roll of 0..4 and a number of 400..900: "1" (a hex) on a 0.
std::string teaser(int roll, int number);

} // namespace reward_rows
