// The objective modes' rules with no scene: who owns a capture point, the reactor's clock and pace,
// when it is pushed and where its beam ends, and the rising piece.
#include "battle/objective_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(ObjectiveRules, APointBelongsToTheTeamStandingAloneInIt)
{
    const struct {
        int owner;
        CaptureContacts seen;
        int after;
        const char* what;
    } cases[] = {
        {0, {1, 0, true}, 1, "one red vehicle takes a neutral point"},
        {0, {0, 3, true}, 2, "blue alone takes it"},
        {1, {0, 0, false}, 1, "red left: the point stays red"},
        {2, {0, 0, false}, 2, "an empty point keeps its last sole occupant"},
        {1, {2, 1, true}, 0, "a blue vehicle joins: contested, nobody's"},
        {2, {1, 1, true}, 0, "contested from blue"},
        {0, {4, 4, true}, 0, "contested stays nobody's"},
        {1, {0, 1, true}, 2, "blue alone turns a red point blue"},
        {2, {5, 0, true}, 1, "several colliders of red count as red"},
        {1, {0, 0, true}, 1, "a touch with no vehicle counted changes nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(captureOwner(c.owner, c.seen), c.after) << c.what;

    EXPECT_EQ(lightMaterial(1), "mats/redTeam");
    EXPECT_EQ(lightMaterial(2), "mats/blueTeam");
    EXPECT_EQ(lightMaterial(0), "mats/black");
    EXPECT_EQ(lightMaterial(7), "mats/black");
}

TEST(ObjectiveRules, TheReactorsClockAndPaceFollowTheTarget)
{
    const struct {
        int target;
        const char* start; // the plate right after the first tick
        float paceShare;   // of the step with target 1
    } cases[] = {
        {1, "5:00", 1.0f},
        {2, "10:00", 0.5f},
        {3, "15:00", 1.0f / 3},
        {0, "5:00", 1.0f}, // no sound target: plays as 1, never a step divided by zero
        {-4, "5:00", 1.0f},
    };
    const engine::Vec3 movDir{0, 0, -0.0003f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The start's own tick, then one tick a second from 8 s on: the defenders win at the
        // target x 300th repeating tick, when the plate shows 0:00, and never again.
        ClockTick t = clockTick(pushTimeLimit(c.target));
        EXPECT_EQ(std::to_string(t.minutes) + ":" + (t.seconds < 10 ? "0" : "") + std::to_string(t.seconds), c.start);
        int wins = 0, ticks = 0, winningTick = -1;
        for (int i = 1; i <= 1000 * 5; ++i) {
            t = clockTick(t.timeLeft);
            ++ticks;
            if (t.defendersWin) {
                ++wins;
                winningTick = ticks;
            }
            EXPECT_GE(t.minutes, 0);
            EXPECT_GE(t.seconds, 0);
            EXPECT_LT(t.seconds, 60);
        }
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(winningTick, std::max(c.target, 1) * 300);
        EXPECT_EQ(t.minutes * 60 + t.seconds, 0) << "the plate stays at 0:00 after the end";

        const engine::Vec3 step = pushStep(movDir, c.target);
        EXPECT_FLOAT_EQ(step.z, movDir.z * c.paceShare);
        EXPECT_EQ(step.x, 0);
    }
    const ClockTick fourSeven = clockTick(248);
    EXPECT_EQ(fourSeven.minutes, 4);
    EXPECT_EQ(fourSeven.seconds, 7);
}

TEST(ObjectiveRules, TheReactorMovesWhileRedTouchesItAndStopsTenFramesAfterTheLastPusher)
{
    // One frame's contacts: whether something touched it and how many red contacts there were.
    struct Frame {
        bool check;
        int reds;
        bool owned;
        BeamEnd beam;
        const char* what;
    };
    const Frame frames[] = {
        {false, 0, false, BeamEnd::Keep, "idle, nobody there"},
        {true, 1, true, BeamEnd::Nearest, "a red vehicle arrives: pushed, the beam on it"},
        {true, 1, true, BeamEnd::Nearest, "one red among three blue: still pushed, the beam on the red one"},
        {true, 0, false, BeamEnd::Rest, "blue alone stops it"},
        {true, 2, true, BeamEnd::Nearest, "red is back"},
    };
    PushState s;
    for (const auto& f : frames) {
        s = evaluatePush(s, f.check, f.reds);
        EXPECT_EQ(s.owned, f.owned) << f.what;
        EXPECT_EQ(s.beam, f.beam) << f.what;
        EXPECT_EQ(s.nonChecks, f.check ? 0 : 1) << f.what;
    }
    // The last pusher leaves: ten frames with nothing change nothing, the eleventh stops it.
    for (int i = 1; i <= 10; ++i) {
        s = evaluatePush(s, false, 0);
        EXPECT_TRUE(s.owned) << "frame " << i;
        EXPECT_EQ(s.beam, BeamEnd::Keep) << "frame " << i;
        EXPECT_EQ(s.nonChecks, i);
    }
    s = evaluatePush(s, false, 0);
    EXPECT_FALSE(s.owned);
    EXPECT_EQ(s.beam, BeamEnd::Rest);
    EXPECT_EQ(s.nonChecks, 0);
    // A touch in the ten frames keeps it going without a pause.
    s = evaluatePush({true, 9, BeamEnd::Keep}, true, 1);
    EXPECT_TRUE(s.owned);
    EXPECT_EQ(s.nonChecks, 0);
}

TEST(ObjectiveRules, TheRisingPieceClimbsATenthOfTheWayEachStepAndSettlesExactly)
{
    engine::Vec3 p{6, -1.5f, -22};
    const float height = p.y + 2.0f;
    int steps = 0;
    RiseStep s{p, false};
    while (!s.settled && steps < 1000) {
        const float before = s.position.y;
        s = riseStep(s.position, height);
        ++steps;
        if (!s.settled) {
            EXPECT_NEAR(s.position.y - before, (height - before) * 0.1f, 1e-5f);
        }
        EXPECT_FLOAT_EQ(s.position.x, 6);
        EXPECT_FLOAT_EQ(s.position.z, -22);
    }
    ASSERT_TRUE(s.settled);
    EXPECT_EQ(s.position.y, height) << "exactly 2 higher, not close to it";
    // 0.9^n x 2 < 0.05: the 36th step settles it, under a second of physics steps.
    EXPECT_EQ(steps, 36);
    EXPECT_TRUE(riseStep({0, 1.99f, 0}, 2.0f).settled);
}
