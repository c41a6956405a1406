// The walker's rules as tables: what the legs are told by pad direction and by the turn toward the
// camera, the four-pose cycle, and a joint's turn toward its pose.
#include "vehicles/spider_rules.hpp"

#include <gtest/gtest.h>

#include "platform/euler.hpp"

using engine::Vec3;

TEST(SpiderRules, ThePadSetsTheGaitAndEachSidesCycleDirection)
{
    using M = LegMotion;
    const struct {
        int pad;
        LegOrder want;
    } cases[] = {
        // The sides are mirror images: one walking direction runs their cycles opposite ways.
        {0, {M::Walk, false, true, true}},  // forward: left 0 1 2 3, right 3 2 1 0
        {4, {M::Walk, true, false, true}},  // back: the reverse
        {2, {M::Walk, false, true, false}}, // right: the side gait, left forward, right inverted
        {6, {M::Walk, true, false, false}}, // left: the reverse
        // On a diagonal the push goes both ways and the forward gait wins.
        {1, {M::Walk, false, true, true}},
        {7, {M::Walk, false, true, true}},
        {3, {M::Walk, true, false, true}},
        {5, {M::Walk, true, false, true}},
        // Nothing held: the turn decides.
        {-1, {}},
        {8, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(padLegOrder(tankCommand(c.pad)), c.want) << "pad " << c.pad;
}

TEST(SpiderRules, TheLegsTreadWhileTheBodyTurnsMoreThanTwoDegreesAndStopAfter)
{
    using M = LegMotion;
    const struct {
        float yaw, target;
        LegOrder want;
    } cases[] = {
        {9, 90, {M::Walk, false, false, true}},   // turning right: both sides the same way
        {81, 0, {M::Walk, true, true, true}},     // turning left
        {88.5f, 90, {M::Stop, false, false, true}},
        {2, 0, {M::Stop, false, false, true}},    // 2 is not more than 2
        {2.01f, 0, {M::Walk, true, true, true}},
        // A plain difference: across 0 a short turn reads as a long one and treads.
        {359, 1, {M::Walk, true, true, true}},
        {1, 359, {M::Walk, false, false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(turnLegOrder(c.yaw, c.target), c.want) << c.yaw << " to " << c.target;
}

TEST(SpiderRules, TheCycleRunsThroughFourPosesEitherWay)
{
    const struct {
        int pose;
        bool inverted;
        int next;
    } cases[] = {
        {0, false, 1}, {1, false, 2}, {2, false, 3}, {3, false, 0},
        {0, true, 3},  {3, true, 2},  {2, true, 1},  {1, true, 0},
        {7, false, 0}, {-1, true, 2}, // a model's odd start is taken round the cycle
    };
    for (const auto& c : cases) EXPECT_EQ(nextLegPose(c.pose, c.inverted), c.next) << c.pose << " " << c.inverted;
}

TEST(SpiderRules, AJointTurnsAtItsRateAndArrivesOneStepAfterReachingThePose)
{
    // Twenty degrees at 2 a step: ten steps of turning, and an eleventh that finds it there.
    engine::Quat q = engine::eulerToQuat(kHipSide[1]);
    int steps = 0;
    JointTurn t;
    do {
        t = turnJoint(q, kHipSide[2], 2.0f);
        q = t.rotation;
        ++steps;
    } while (!t.arrived && steps < 100);
    EXPECT_EQ(steps, 11);
    EXPECT_LT(engine::angleBetween(q, engine::eulerToQuat(kHipSide[2])), 1e-3f);

    // Nearly there at the start of a step: still a step of turning, then arrival.
    const JointTurn close = turnJoint(engine::eulerToQuat({-10.05f, 0, 0}), kHipSide[2], 2.0f);
    EXPECT_FALSE(close.arrived);
    EXPECT_TRUE(turnJoint(close.rotation, kHipSide[2], 2.0f).arrived);
}

TEST(SpiderRules, APoseIsReachedAcrossZeroAndStraightUp)
{
    // The same rotations read as different Euler angles: a joint that stands in its pose has
    // arrived, whichever numbers its rotation reads as.
    const struct {
        Vec3 stands, pose;
    } cases[] = {
        {{-50, 359.999f, 0}, {-50, 0, 0}},
        {{310, 0, 0.001f}, {-50, 0, 0}},
        {{70, 180, 180}, {110, 0, 0}},  // a knee bent past the vertical
        {{90, 30, 0}, {90, 0, -30}},    // straight down: yaw and roll are one turn
    };
    for (const auto& c : cases) {
        const JointTurn t = turnJoint(engine::eulerToQuat(c.stands), c.pose, 2.0f);
        EXPECT_TRUE(t.arrived) << c.stands.x << " " << c.stands.y << " " << c.stands.z;
    }
}

TEST(SpiderRules, TheWalkerPushesHarderThanATankAndSidewaysALittleLess)
{
    EXPECT_FLOAT_EQ(spiderDriveForce(20), 43.0f);
    EXPECT_FLOAT_EQ(spiderDriveForce(20) * kSpiderSideFactor, 36.55f);
}

TEST(SpiderRules, AWalkerMadeWithItsFeetInTheGroundIsLiftedOntoThemNeverLowered)
{
    EXPECT_FLOAT_EQ(standingHeight(1.0f, 2.4f, 0.0f), 2.4f);
    EXPECT_FLOAT_EQ(standingHeight(1.0f, 2.4f, 0.5f), 2.9f);
    EXPECT_FLOAT_EQ(standingHeight(5.0f, 2.4f, 0.0f), 5.0f); // high up: it falls onto them
}
