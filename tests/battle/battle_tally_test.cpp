// The battle's record of who fought and how each fared: a kill goes to the enemy who fired the
// last shot, never to a kill volume or to the victim's own side, and every death counts.
#include <gtest/gtest.h>

#include "battle/battle_tally.hpp"

TEST(BattleTally, CreditsKillsOnlyToTheEnemyWhoFired)
{
    const TallyKey player{1, "t1", true}, redBot{1, "t1", false}, blueT1{2, "t1", false}, blueH1{2, "h1", false},
        volume{};
    BattleTally t;
    for (const TallyKey& k : {player, redBot, redBot, blueT1, blueH1, blueH1}) t.joined(k);

    struct Event {
        TallyKey victim, killer;
    } events[] = {
        {blueT1, player}, // the player's shot
        {blueH1, redBot}, // a bot's
        {redBot, blueH1},
        {player, volume}, // a fall into a kill volume: a death, nobody's kill
        {blueT1, blueH1}, // fire from its own side: a death, no kill
        {{2, "tn2", false}, player}, // a vehicle the line-up never had still counts
    };
    for (const Event& e : events) t.died(e.victim, e.killer);

    const std::vector<TallyEntry> expected = {
        {1, "t1", true, 1, 2, 1},  {1, "t1", false, 2, 1, 1}, {2, "t1", false, 1, 0, 2},
        {2, "h1", false, 2, 1, 1}, {2, "tn2", false, 0, 0, 1},
    };
    EXPECT_EQ(t.entries, expected);
}
