// The driving rules as tables: the pad, the tilt, the lift, the grip switch and the track springs.
#include "vehicles/drive_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/euler.hpp"

using engine::Vec3;

TEST(DriveRules, PadCodesGiveTheTanksThrottleAndSteering)
{
    const struct {
        int code;
        TankCommand want;
    } cases[] = {
        {0, {1.0f, 0.0f}},   {1, {0.5f, 0.5f}},   {2, {0.0f, 1.0f}},  {3, {-0.5f, 0.5f}}, {4, {-1.0f, 0.0f}},
        {5, {-0.5f, -0.5f}}, {6, {0.0f, -1.0f}}, {7, {0.5f, -0.5f}}, {-1, {}},           {8, {}},
        {-7, {}},            {100, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tankCommand(c.code), c.want) << c.code;
}

TEST(DriveRules, PadCodesGiveTheHoversLeanAndPush)
{
    const struct {
        int code;
        HoverCommand want;
    } cases[] = {
        {0, {10, 1.1f, 0, 0}},   {1, {5, 0.5f, 0.5f, -10}},  {2, {0, 0, 1.0f, -15}},   {3, {-5, -0.5f, 0.5f, -10}},
        {4, {-10, -1.1f, 0, 0}}, {5, {-5, -0.5f, -0.5f, 10}}, {6, {0, 0, -1.0f, 15}}, {7, {5, 0.5f, -0.5f, 10}},
        {-1, {}},                {8, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hoverCommand(c.code), c.want) << c.code;
        EXPECT_EQ(hoverCommand(c.code).any(), c.code >= 0 && c.code < 8) << c.code;
    }
}

TEST(DriveRules, TanksGetAThirdMoreDriveThanHovers)
{
    EXPECT_FLOAT_EQ(tankDriveForce(20, 1.0f), 26.6f);
    EXPECT_FLOAT_EQ(hoverDriveForce(20, 1.0f), 20.0f);
    EXPECT_FLOAT_EQ(tankDriveForce(20, 0.8f), 22.6f);
    EXPECT_FLOAT_EQ(hoverDriveForce(20, 1.38f), 27.6f);
}

TEST(DriveRules, ATankOnItsSideOrRoofIsTippedOver)
{
    const struct {
        Vec3 euler;
        bool tipped;
    } cases[] = {
        {{0, 0, 0}, false},    {{0, 200, 0}, false}, {{79.9f, 0, 0}, false}, {{80, 0, 0}, true},
        {{0, 0, 90}, true},    {{0, 0, 180}, true},  {{0, 0, 279.9f}, true}, {{0, 0, 280}, false},
        {{300, 0, 60}, false}, {{45, 0, 315}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tippedOver(c.euler), c.tipped) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
}

TEST(DriveRules, TheTiltLimiterHoldsPitchAndRollWithinItsLimit)
{
    const struct {
        Vec3 in, out;
    } cases[] = {
        {{50, 10, 0}, {45, 10, 0}},      {{300, 10, 0}, {315, 10, 0}},   {{180, 10, 0}, {315, 10, 0}},
        {{45, 10, 0}, {45, 10, 0}},      {{315, 10, 0}, {315, 10, 0}},   {{44, 99, 316}, {44, 99, 316}},
        {{0, 0, 100}, {0, 0, 45}},       {{0, 0, 200}, {0, 0, 315}},     {{90, 270, 270}, {45, 270, 315}},
    };
    for (const auto& c : cases) {
        const Vec3 got = limitTilt(c.in, 45);
        EXPECT_EQ(got, c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
    EXPECT_EQ(limitTilt({20, 0, 340}, 10), Vec3(10, 0, 350));
}

TEST(DriveRules, ASureTiltInsideTheLimitNeverHidesAClamp)
{
    // Over poses all round, up to the limit and beyond: whenever the quick test says the body
    // stands within the limit, the clamp keeps its angles; well inside, the test says so.
    for (const float maxFlip : {10.0f, 45.0f, 80.0f}) {
        int sure = 0, inside = 0;
        for (float pitch = -89.5f; pitch <= 89.5f; pitch += 0.75f)
            for (float roll = -180.0f; roll < 180.0f; roll += 0.75f)
                for (const float yaw : {0.0f, 37.0f, 181.0f, 300.0f}) {
                    const engine::Quat q = engine::eulerToQuat({pitch, yaw, roll});
                    const Vec3 e = engine::quatToEuler(q);
                    const bool kept = limitTilt(e, maxFlip) == e;
                    if (tiltSurelyWithin(q, maxFlip)) {
                        ++sure;
                        ASSERT_TRUE(kept) << maxFlip << ": " << pitch << " " << yaw << " " << roll;
                    }
                    if (std::abs(pitch) < maxFlip - 1 && std::abs(roll) < maxFlip - 1) {
                        ++inside;
                        EXPECT_TRUE(tiltSurelyWithin(q, maxFlip)) << maxFlip << ": " << pitch << " " << roll;
                    }
                }
        EXPECT_GE(sure, inside) << maxFlip;
    }
    EXPECT_FALSE(tiltSurelyWithin(engine::Quat(1, 0, 0, 0), 0.0f));
    EXPECT_FALSE(tiltSurelyWithin(engine::Quat(1, 0, 0, 0), 90.0f));
}

TEST(DriveRules, TheHoverLiftGrowsAsItSinksAndEndsTwoUnitsUp)
{
    const struct {
        float height;
        bool leaning;
        int bob;
        float lift;
    } cases[] = {
        {1.0f, false, 0, 10}, {1.0f, true, 0, 15}, {1.0f, false, 4, 14}, {1.0f, true, 4, 19},
        {0.0f, false, 0, 20}, {0.5f, true, 2, 24.5f}, {2.0f, false, 3, 3}, {2.01f, false, 3, 0},
        {5.0f, true, 4, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(hoverLift(c.height, c.leaning, c.bob), c.lift) << c.height;
}

TEST(DriveRules, TheEnginePitchMovesATenthOfTheWay)
{
    EXPECT_FLOAT_EQ(blendEnginePitch(1.0f, 0.5f), 0.95f);
    EXPECT_FLOAT_EQ(blendEnginePitch(0.5f, 2.5f), 0.7f);
    float p = 1.0f;
    for (int i = 0; i < 200; ++i) p = blendEnginePitch(p, 0.5f);
    EXPECT_NEAR(p, 0.5f, 1e-4f);
}

TEST(DriveRules, TheEngineNoteFollowsTheSpeedFromIdleToTheDrivingNote)
{
    const float nan = std::nanf("");
    const struct {
        float speed, full, revs, want;
    } cases[] = {
        {0, 8, 2.5f, 0.5f},     // standing: idle, whatever the pad asks
        {8, 8, 2.5f, 2.5f},     // full speed: the driving note
        {4, 8, 2.5f, 1.5f},     // half way
        {2, 8, 1.5f, 0.75f},    // a quarter of the way to a low note
        {-4, 8, 2.0f, 1.25f},   // backward as forward
        {30, 8, 2.0f, 2.0f},    // flung faster than the engine drives: the note holds
        {nan, 8, 2.5f, 0.5f},   // a broken body reads as standing
        {5, 0, 2.5f, 0.5f},     // no full speed: idle
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(enginePitchTarget(c.speed, c.full, c.revs), c.want) << c.speed << " of " << c.full;

    // The tank's tracks: its speed over the ground (not its fall) plus its spin at the tracks.
    const struct {
        Vec3 velocity, spin;
        float want;
    } tracks[] = {
        {{3, 0, 4}, {0, 0, 0}, 5.0f},
        {{0, -6, 0}, {0, 0, 0}, 0.0f},
        {{0, 0, 0}, {0, -2, 0}, 2 * kTrackHalfWidth},
        {{0, 0, 2}, {0.5f, 1, 0}, 2 + kTrackHalfWidth},
    };
    for (const auto& c : tracks) EXPECT_FLOAT_EQ(tankEngineSpeed(c.velocity, c.spin), c.want) << c.want;
}

TEST(DriveRules, TheGripSwitchSlidesWhileHeldAndGripsAfterRelease)
{
    // The pad over consecutive steps, and what the switch does in each.
    const struct {
        int pad;
        GripChange change;
    } steps[] = {
        {-1, GripChange::GripLater}, // starts sliding: a tank at rest grips half a second in
        {-1, GripChange::None},      {0, GripChange::Slide},      {2, GripChange::None},
        {7, GripChange::None},       {-1, GripChange::GripLater}, {5, GripChange::Slide},
        {-1, GripChange::GripLater}, {-1, GripChange::None},
    };
    bool sliding = true;
    int i = 0;
    for (const auto& s : steps) EXPECT_EQ(gripStep(sliding, s.pad), s.change) << "step " << i++;
    EXPECT_FALSE(sliding);
}

TEST(DriveRules, TheHoverTurnsATenthOfTheWayTowardItsTarget)
{
    const engine::Quat level = engine::eulerToQuat({0, 0, 0});
    const engine::Quat once = hoverLean(level, 0, 90, 0);
    EXPECT_NEAR(engine::angleBetween(level, once), 90 * 0.1f, 1.5f); // a normalised blend: close to a tenth
    engine::Quat q = level;
    for (int i = 0; i < 200; ++i) q = hoverLean(q, 10, 90, -15);
    EXPECT_LT(engine::angleBetween(q, engine::eulerToQuat({10, 90, -15})), 0.01f);
}

namespace {

// A track end of a 1.2-mass tank at its rest height on flat ground, standing still.
TrackContact standing()
{
    TrackContact c;
    c.massShare = 0.3f;
    c.stiffness = trackStiffness(c.massShare, 9.81f, 0.05f);
    c.damping = 2.0f * 0.7f * std::sqrt(c.stiffness * c.massShare);
    c.rest = 0.5f;
    c.distance = 0.5f;
    c.grip = 0.6f;
    return c;
}

} // namespace

TEST(DriveRules, TrackSpringsCarryTheWeightAndNeverPullDown)
{
    const TrackContact still = standing();
    EXPECT_NEAR(trackForces(still).spring.y, 0.3f * 9.81f, 1e-3f);
    EXPECT_NEAR(glm::length(trackForces(still).friction), 0.0f, 1e-4f);

    TrackContact pressed = still;
    pressed.distance = 0.4f; // sunk 0.1 deeper: three times the weight
    EXPECT_NEAR(trackForces(pressed).spring.y, 3 * 0.3f * 9.81f, 1e-2f);

    TrackContact lifted = still;
    lifted.distance = 0.6f; // hanging below its rest, as over a dip: no pull toward the ground
    EXPECT_EQ(trackForces(lifted).spring, Vec3(0));
    EXPECT_EQ(trackForces(lifted).friction, Vec3(0));

    TrackContact rising = still;
    rising.velocity = {0, 2, 0}; // moving away: the damper lowers the load
    EXPECT_LT(trackForces(rising).spring.y, trackForces(still).spring.y);
}

TEST(DriveRules, TrackFrictionStopsASlideWithinTheGripAndHoldsOnASlope)
{
    TrackContact sliding = standing();
    sliding.velocity = {0, 0, 8};
    const TrackForces f = trackForces(sliding);
    EXPECT_NEAR(f.friction.z, -0.6f * f.spring.y, 1e-3f); // at the grip limit, against the slide
    EXPECT_NEAR(f.friction.x, 0, 1e-5f);

    TrackContact slippery = sliding;
    slippery.grip = 0; // the tracks while a direction is held
    EXPECT_EQ(trackForces(slippery).friction, Vec3(0));

    TrackContact creeping = standing();
    creeping.velocity = {0.01f, 0, 0}; // a small slide: half of it stopped this step, within the grip
    EXPECT_NEAR(trackForces(creeping).friction.x, -0.3f * 0.5f * 0.01f / 0.02f, 1e-4f);

    // On the map's 17 degree ramps the grip holds a standing tank against the slope's pull.
    TrackContact ramp = standing();
    const float a = glm::radians(17.0f);
    ramp.normal = ramp.up = {0, std::cos(a), std::sin(a)};
    const TrackForces r = trackForces(ramp);
    const Vec3 pull = ramp.gravity * ramp.massShare;
    const Vec3 along = pull - ramp.normal * glm::dot(pull, ramp.normal);
    EXPECT_NEAR(glm::length(r.friction + along), 0.0f, 1e-3f);
}
