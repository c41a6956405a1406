// The simulator's statistics and its battle lines, with no battle: the intervals, kills per death
// when nobody died, draws and crashes in the summary, and the line a child hands its parent.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/simulate_stats.hpp"

namespace {

// Fills in a finished battle. The seed follows from the index, so battle 4 has seed 104, and the
// summary test looks for that number in the text. For a draw, callers pass winner 0 and then
// overwrite end and problem themselves.
SimBattle won(int index, int winner, double seconds, std::vector<TallyEntry> vehicles = {})
{
    SimBattle b;
    b.index = index;
    b.seed = 100 + index;
    b.scene = "TDM_mars";
    b.mode = "TDM";
    b.target = 3;
    b.end = BattleEnd::Won;
    b.winner = winner;
    b.seconds = seconds;
    b.vehicles = std::move(vehicles);
    return b;
}

} // namespace

TEST(SimulateStats, WilsonIntervalsAgainstKnownValues)
{
    // The bounds are those of a 95 % interval, z about 1.96. For 5 of 10, z² / n is 0.384, the
    // centre is (0.5 + 0.192) / 1.384 = 0.5 and the half width is 0.2634, which gives 0.2366 to
    // 0.7634.
    struct Case {
        int k, n;
        double low, high;
    } cases[] = {
        {5, 10, 0.23659, 0.76341}, {0, 10, 0.0, 0.27753}, {10, 10, 0.72247, 1.0},
        {21, 40, 0.37497, 0.67065}, {1, 1, 0.20655, 1.0},   {0, 0, 0.0, 1.0}, // no battles: anything is possible
    };
    for (const Case& c : cases) {
        const Interval w = wilson(c.k, c.n);
        EXPECT_NEAR(w.low, c.low, 1e-4) << c.k << "/" << c.n;
        EXPECT_NEAR(w.high, c.high, 1e-4) << c.k << "/" << c.n;
        // Checked exactly, because the tolerance above would let a bound slip slightly below 0 or
        // above 1.
        EXPECT_GE(w.low, 0.0);
        EXPECT_LE(w.high, 1.0);
    }
}

TEST(SimulateStats, KillsPerDeathWithAndWithoutDeaths)
{
    // Stands for a range with no upper end. The odds p / (1 - p) grow without limit as p reaches
    // 1, which is where the Wilson interval ends when there are no deaths.
    const double inf = INFINITY;
    struct Case {
        int kills, deaths;
        double value, low, high;
    } cases[] = {
        {4, 2, 2.0, 0.42856, 9.33363}, // the odds of the Wilson interval of 4 kills in 6 events
        {3, 0, 3.0, 0.78095, inf},     // never died: the kills themselves, no upper bound
        {0, 5, 0.0, 0.0, 0.76829},     // never killed
        {0, 0, 0.0, 0.0, inf},         // took part, no event: nothing known
    };
    for (const Case& c : cases) {
        // For 4 kills and 2 deaths the Wilson interval of 4 in 6 is about 0.3000 to 0.9032. Turned
        // into odds, 0.3000 / 0.7000 gives 0.4286 and 0.9032 / 0.0968 gives 9.33, while the value
        // itself is plainly 4 / 2.
        const KillsPerDeath k = killsPerDeath(c.kills, c.deaths);
        EXPECT_DOUBLE_EQ(k.value, c.value) << c.kills << "/" << c.deaths;
        EXPECT_NEAR(k.range.low, c.low, 1e-4) << c.kills << "/" << c.deaths;
        // Infinity minus infinity is not a number, so a tolerance cannot compare two infinite
        // bounds and they need a test of their own.
        if (std::isinf(c.high)) EXPECT_TRUE(std::isinf(k.range.high)) << c.kills << "/" << c.deaths;
        else EXPECT_NEAR(k.range.high, c.high, 1e-4) << c.kills << "/" << c.deaths;
        EXPECT_LE(k.range.low, k.value);
    }
}

TEST(SimulateStats, DrawsCountButWinNothingAndCrashesCountForNothing)
{
    // A tally entry reads: team, code, whether it is the player's, number of vehicles, kills,
    // deaths. The third battle has no entries, so it adds to wins and lengths but not to the
    // vehicle table.
    std::vector<SimBattle> battles = {
        won(1, 1, 100, {{1, "t1", true, 1, 3, 1}, {1, "h1", false, 3, 2, 2}, {2, "t1", false, 4, 3, 5}}),
        // one of the player's three deaths a fall
        won(2, 2, 200, {{1, "t1", true, 1, 0, 3}, {2, "t1", false, 2, 2, 0}, {2, "h1", false, 2, 1, 1}}),
        won(3, 1, 300),
    };
    battles[2].playerTeam = 2; // red beat the player's blue
    SimBattle draw = won(4, 0, 1800, {{1, "t1", true, 1, 0, 0}, {2, "t1", false, 4, 0, 0}});
    draw.end = BattleEnd::Draw;
    draw.problem = "no end within 1800 game seconds";
    battles.push_back(draw);
    // Neither end nor winner is set, so the battle keeps what a new SimBattle holds, and that has
    // to count as a crash.
    SimBattle crash;
    crash.index = 5;
    crash.seed = 77;
    crash.problem = "killed by signal 11 (Segmentation fault)";
    battles.push_back(crash);

    const Summary s = summarize(battles);
    EXPECT_EQ(s.battles, 5);
    EXPECT_EQ(s.counted, 4) << "a draw is a battle played; a crash is not";
    EXPECT_EQ(s.wins[0], 2);
    EXPECT_EQ(s.wins[1], 1);
    // Battle 2 went to blue while the player was red, battle 3 to red while the player was blue,
    // and battle 4 to nobody.
    EXPECT_EQ(s.playerSideWins, 1) << "only battle 1 went to the player's side";
    ASSERT_EQ(s.draws.size(), 1u);
    EXPECT_EQ(s.draws[0]->index, 4);
    ASSERT_EQ(s.crashes.size(), 1u);
    EXPECT_EQ(s.crashes[0]->index, 5);

    // A draw has no length: it ran into the limit.
    ASSERT_EQ(s.lengths.size(), 1u);
    EXPECT_EQ(s.lengths[0].mode, "TDM");
    EXPECT_EQ(s.lengths[0].battles, 3);
    // (100 + 200 + 300) / 3. With the draw's 1800 seconds included it would be 600.
    EXPECT_DOUBLE_EQ(s.lengths[0].mean, 200);
    EXPECT_DOUBLE_EQ(s.lengths[0].shortest, 100);
    EXPECT_DOUBLE_EQ(s.lengths[0].longest, 300);

    // By code across the battles, the player's vehicle apart from the bots of its code.
    ASSERT_EQ(s.vehicles.size(), 3u);
    // The bots come first, in order of their code, and the player's row follows even though its
    // code is also t1.
    const VehicleTally &h1 = s.vehicles[0], &t1 = s.vehicles[1], &player = s.vehicles[2];
    EXPECT_EQ(h1.code, "h1");
    EXPECT_EQ(h1.vehicles, 5);
    EXPECT_EQ(h1.onWinningSide, 5) << "3 red h1 in a red win, 2 blue h1 in a blue win";
    EXPECT_EQ(t1.code, "t1");
    EXPECT_FALSE(t1.player);
    EXPECT_EQ(t1.vehicles, 10);
    EXPECT_EQ(t1.onWinningSide, 2) << "the draw's 4 blue t1 won nothing";
    EXPECT_EQ(t1.kills, 5);
    EXPECT_EQ(t1.deaths, 5);
    EXPECT_TRUE(player.player);
    EXPECT_EQ(player.vehicles, 3);
    // The player's t1 was red in all three of its battles, and red won just the first of them.
    EXPECT_EQ(player.onWinningSide, 1);
    // Deaths are 8 in battle 1 and 4 in battle 2. Kills are 8 and 3, so one death has no killer,
    // and that is the fall.
    EXPECT_EQ(s.deaths, 12);
    EXPECT_EQ(s.unattributed, 1);

    const std::string text = summaryText(s);
    EXPECT_NE(text.find("draws: 1, battle 4 (seed 104): no end within 1800 game seconds"), std::string::npos) << text;
    EXPECT_NE(text.find("crashed: battle 5 (seed 77): killed by signal 11"), std::string::npos) << text;
    EXPECT_NE(text.find("red  (team 1) won 2 of 4: 50.0 %"), std::string::npos) << text;
    EXPECT_NE(text.find("the player's side won 1 of 4: 25.0 %"), std::string::npos) << text;
}

TEST(SimulateStats, ALineReadsBackAsTheBattleItWasWrittenFrom)
{
    SimBattle w = won(3, 2, 123.456, {{1, "t1", true, 1, 2, 1}, {2, "h1", false, 4, 1, 0}});
    w.score[0] = 1;
    w.score[1] = 3;
    w.deaths[0] = 3;
    w.deaths[1] = 1;
    w.playerTeam = 1;
    w.reward = 452;
    // This is 2^64 - 1, which a signed 64-bit integer or a double on the way through JSON could
    // not hold exactly.
    w.seed = 18446744073709551615ull; // the whole range of a seed survives
    SimBattle d = won(4, 0, 1800);
    d.end = BattleEnd::Draw;
    d.problem = "no end within 1800 game seconds";
    SimBattle c;
    c.index = 5;
    c.scene = "PUSH_mars";
    c.problem = "exited with code 1: no scene";

    for (const SimBattle& b : {w, d, c}) {
        const std::string line = battleLine(b);
        // The reader takes the text line by line, so a line break inside would cut one battle into
        // two broken halves.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const auto back = parseBattleLine(line);
        ASSERT_TRUE(back) << line;
        // Writing the parsed battle again and comparing the text covers everything the line
        // carries, including the seconds, without a comparison for SimBattle itself.
        EXPECT_EQ(battleLine(*back), line);
        EXPECT_EQ(back->end, b.end);
        EXPECT_EQ(back->seed, b.seed);
        EXPECT_EQ(back->problem, b.problem);
    }
    EXPECT_NE(battleLine(w).find("\"winner\":2"), std::string::npos);
    EXPECT_NE(battleLine(d).find("\"winner\":\"draw\""), std::string::npos);
    EXPECT_EQ(battleLine(c).find("winner"), std::string::npos) << "a crash is not a result";
    EXPECT_EQ(parseBattleLine(battleLine(w))->vehicles, w.vehicles);

    // Nothing, a cut-off object, an array, a winner that is no team, and an object with neither a
    // result nor a crash. Each must come back empty and not as an exception or a half-filled
    // battle.
    for (const char* bad : {"", "{", "[]", "{\"battle\":1,\"winner\":7,\"seconds\":1}", "{\"battle\":1}"})
        EXPECT_FALSE(parseBattleLine(bad)) << bad;
}

TEST(SimulateStats, TimeLimitsAndSeeds)
{
    // TDM and DOM have one fixed limit whatever the target. The two PUSH limits grow with it and
    // both fit 68 + 300 * target: 368 for 1 and 968 for 3.
    struct Case {
        const char* mode;
        int target;
        double limit;
    } cases[] = {{"TDM", 15, 1800}, {"TDM", 1, 1800}, {"DOM", 400, 1800}, {"PUSH", 1, 368}, {"PUSH", 3, 968}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(battleTimeLimit(c.mode, c.target), c.limit) << c.mode << c.target;

    // Each battle of a run its own seed, for runs with neighbouring seeds too.
    std::set<uint64_t> seeds;
    for (uint64_t run : {0ull, 1ull, 2ull})
        for (int i = 1; i <= 500; ++i) seeds.insert(battleSeed(run, i));
    // Three runs of 500 battles. The set drops duplicates, so a single seed shared within a run or
    // between runs would make it smaller than 1500.
    EXPECT_EQ(seeds.size(), 1500u);
}
