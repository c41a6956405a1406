// The battle's record of who fought and how each fared: a kill goes to the enemy who fired the
// last shot, never to a kill volume or to the victim's own side, and every death counts.
#include <gtest/gtest.h>

#include "battle/battle_tally.hpp"
#include "tests/battle/battle_fixture.hpp"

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

// In a real battle: spawning books the line-up once (not the vehicles that come back), a shot's
// kill goes to its shooter, a second hit on the wreck credits nobody, and a kill volume's death
// counts against the victim alone.
class TallyInBattle : public BattleFixture {};

TEST_F(TallyInBattle, SpawningAndDeathsFillTheMatchManagersRecord)
{
    Zolt::gameScoreTarget = 100;
    load("TDM_ceres");
    ASSERT_TRUE(runUntil([&] { return !vehicles().empty(); }, 9.0));
    frames(1);
    const int n = int(points(1).size());
    ASSERT_GT(n, 1);
    auto fielded = [&](int t) {
        int sum = 0;
        for (const auto& e : match->tally.entries) sum += e.team == t ? e.vehicles : 0;
        return sum;
    };
    EXPECT_EQ(fielded(1), n);
    EXPECT_EQ(fielded(2), n);
    const auto keyOf = [](const vehicle_stats* v) {
        return TallyKey{v->vehicleTeam, v->prefabFolder, v->gameObject().compareTag("player")};
    };
    const auto before = match->tally.entries;
    auto& tally = match->tally;
    const auto kills = [&](const TallyKey& k) { return tally.entry(k).kills; };
    const auto deaths = [&](const TallyKey& k) { return tally.entry(k).deaths; };

    std::vector<vehicle_stats*> reds = team(1), blues = team(2);
    ASSERT_GE(reds.size(), 2u);
    ASSERT_GE(blues.size(), 2u);
    const TallyKey shooter = keyOf(reds[0]), other = keyOf(reds[1]), victim = keyOf(blues[0]);
    blues[0]->applyDamage(100000, reds[0]);
    blues[0]->applyDamage(100000, reds[1]); // the wreck, hit again in the same frame
    EXPECT_EQ(kills(shooter), 1);
    EXPECT_EQ(kills(other), shooter.code == other.code && shooter.player == other.player ? 1 : 0);
    EXPECT_EQ(deaths(victim), 1);

    const TallyKey faller = keyOf(blues[1]);
    const int fallerDeaths = deaths(faller);
    int killsBefore = 0;
    for (const auto& e : tally.entries) killsBefore += e.kills;
    engine::GameObject* below = eng->scene().find("deathBelow");
    ASSERT_NE(below, nullptr);
    blues[1]->gameObject().setPosition(below->position());
    frames(3);
    EXPECT_EQ(deaths(faller), fallerDeaths + 1);
    int killsAfter = 0;
    for (const auto& e : tally.entries) killsAfter += e.kills;
    EXPECT_EQ(killsAfter, killsBefore) << "the kill volume's death is nobody's kill";

    runGame(6.0); // both are back
    EXPECT_EQ(int(team(2).size()) + pending(2), n);
    EXPECT_EQ(fielded(1), n) << "a vehicle that comes back is no new fighter";
    EXPECT_EQ(fielded(2), n);
    EXPECT_EQ(tally.entries.size(), before.size());
}
