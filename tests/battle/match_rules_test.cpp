// The battle's rules with no scene: scoring and the end, the outcome's bookkeeping and the texts.
#include "battle/match_rules.hpp"

#include <gtest/gtest.h>

TEST(MatchRules, ScoresEndTheBattleAtTheTarget)
{
    const struct {
        TeamScores before;
        int team, points, target;
        TeamScores after;
        bool ends;
    } cases[] = {
        {{14, 3}, 1, 1, 15, {15, 3}, true},   // the fifteenth kill ends a team battle
        {{3, 14}, 2, 1, 15, {3, 15}, true},   // whichever team makes it
        {{13, 3}, 1, 1, 15, {14, 3}, false},
        {{0, 0}, 1, 2, 200, {2, 0}, false},   // both drills held: two points a second
        {{0, 0}, 2, 5, 1, {0, 5}, true},      // a push with target 1 ends on the first five
        {{0, 0}, 1, 5, 1, {5, 0}, true},
        {{4, 4}, 3, 9, 5, {4, 4}, false},     // no such team
        {{4, 4}, 0, 9, 5, {4, 4}, false},
    };
    for (const auto& c : cases) {
        const ScoreResult r = addPoints(c.before, c.team, c.points, c.target);
        EXPECT_EQ(r.scores, c.after) << c.team << " +" << c.points;
        EXPECT_EQ(r.ends, c.ends) << c.team << " +" << c.points;
    }
}

TEST(MatchRules, OutcomeBooksWinsRewardAndCounter)
{
    const Bookkeeping start{3, 5, 101, 0};
    const struct {
        bool win;
        const char* mode;
        int team;
        Bookkeeping after;
    } cases[] = {
        {true, "TDM", 1, {4, 5, 452, 1}},    // 202 + 250
        {true, "PUSH", 2, {3, 6, 901, 1}},   // 151 + 750
        {true, "DOM", 1, {4, 5, 1126, 1}},   // 126 + 1000
        {true, "FFA", 1, {4, 5, 601, 1}},    // an unknown mode only adds 500
        {true, "tdm", 2, {3, 6, 601, 1}},    // modes are case-sensitive
        {false, "TDM", 1, {3, 5, 101, -1}},  // a defeat keeps the reward as earned, no wins
        {false, "PUSH", 2, {3, 5, 101, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordOutcome(start, c.win, c.mode, c.team), c.after) << c.mode << (c.win ? " win" : " loss");
    }
    EXPECT_EQ(recordOutcome({0, 0, 420, 0}, true, "DOM", 1).playerReward, 1525);
}

TEST(MatchRules, CountdownTextAndPlateMarks)
{
    const struct {
        const char* mode;
        int team, n;
        const char* current;
        const char* expected;
    } cases[] = {
        {"TDM", 1, 8, "", "destroy the enemy"},
        {"DOM", 2, 8, "", "capture and hold both drills"},
        {"PUSH", 1, 8, "", "push the reactor forward"},
        {"PUSH", 2, 7, "", "keep the enemy away from the reactor"},
        {"TDM", 1, 5, "destroy the enemy", ""},  // the respawn countdown has no text
        {"TDM", 1, 6, "x", ""},
        {"FFA", 1, 8, "kept", "kept"},           // an unknown mode leaves the text alone
    };
    for (const auto& c : cases) EXPECT_EQ(countMessage(c.mode, c.team, c.n, c.current), c.expected) << c.mode << c.n;

    EXPECT_EQ(leaderMark({3, 1}), ">");
    EXPECT_EQ(leaderMark({1, 3}), "<");
    EXPECT_EQ(leaderMark({2, 2}), "x");
    EXPECT_EQ(clockText(4, 7), "4:07");
    EXPECT_EQ(clockText(0, 59), "0:59");
    EXPECT_EQ(clockText(15, 0), "15:00");
}
