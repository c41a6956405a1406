// The battle camera's motions, as tables: the gun's shake and kick, the swing dying out, the
// rig's turn of one degree per step, the trailing blend and the settling back to level.
#include "controls/camera_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/euler.hpp"

using namespace camera;
using engine::Vec3;

TEST(GunShake, StrengthFromDamageWithCaps)
{
    struct Case {
        float damage, shake, kick; // the swing's first amplitude and the pitch after the kick
    };
    for (const Case c : {Case{100, 0.55f, 2.24f}, Case{300, 1.55f, 7.04f}, Case{1000, 2.0f, 11.0f},
                         Case{90, 0.5f, 2.0f}}) {
        const GunShake g = gunShakeFor(c.damage);
        EXPECT_NEAR(shakeStart(g.sides), c.shake, 1e-5f) << c.damage;
        EXPECT_NEAR(kickPitch(g.pitch), c.kick, 1e-5f) << c.damage;
    }
}

TEST(GunShake, TheSwingFlipsShrinksAndComesToRest)
{
    float rotY = shakeStart(gunShakeFor(300).sides); // 1.55
    int steps = 0;
    while (rotY != 0 && steps < 200) {
        const float next = shakeStepValue(rotY);
        if (next != 0) {
            EXPECT_LT(next * rotY, 0) << "the sign flips";
            EXPECT_NEAR(std::abs(next), 0.85f * std::abs(rotY), 1e-6f);
        }
        rotY = next;
        ++steps;
    }
    EXPECT_EQ(rotY, 0);
    EXPECT_LT(steps, 40); // a couple of seconds at one swing each 0.05 s
    EXPECT_EQ(shakeStepValue(0), 0);
    // Only a small swing to the right rests at once; a small one to the left swings back first.
    EXPECT_EQ(shakeStepValue(-0.011f), 0);
    EXPECT_NEAR(shakeStepValue(0.011f), -0.00935f, 1e-7f);
    EXPECT_NEAR(shakeStepValue(-0.02f), 0.017f, 1e-7f);
}

TEST(RigTurn, OneDegreePerStepTowardTheAim)
{
    struct Case {
        float yaw;
        int aim, steps;
        float expected;
    };
    for (const Case c : {Case{180, 1, 1, 181}, Case{180, 1, 45, 225}, Case{180, -1, 30, 150}, Case{359.5f, 1, 1, 0.5f},
                         Case{0.5f, -1, 1, 359.5f}, Case{180, 0, 50, 180}, Case{10, 1, 200, 210}}) {
        engine::Quat q = engine::eulerToQuat({0, c.yaw, 0});
        for (int i = 0; i < c.steps; ++i) q = turnStep(q, c.aim);
        const Vec3 e = engine::quatToEuler(q);
        EXPECT_NEAR(std::remainder(e.y - c.expected, 360.0f), 0, 1e-2f) << c.yaw << " " << c.aim << " " << c.steps;
        EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f);
        EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3f);
    }
}

TEST(RigFollow, ATenthOfTheWayEachFrame)
{
    Vec3 rig(0), tank(10, 2, -20);
    rig = followStep(rig, tank);
    EXPECT_NEAR(rig.x, 1, 1e-6f);
    EXPECT_NEAR(rig.y, 0.2f, 1e-6f);
    EXPECT_NEAR(rig.z, -2, 1e-6f);
    for (int i = 1; i < 20; ++i) rig = followStep(rig, tank);
    const float left = std::pow(0.9f, 20.0f);
    EXPECT_NEAR(rig.x, 10 * (1 - left), 1e-4f);
    EXPECT_NEAR(rig.z, -20 * (1 - left), 1e-4f);
}

TEST(CameraSettle, PitchLevelsOutWhileTheSwingStays)
{
    // The guns kick the pitch and swing the yaw; nothing rolls the camera.
    engine::Quat q = engine::eulerToQuat({kickPitch(15), 1.5f, 0});
    float lastPitch = 11;
    for (int i = 0; i < 10; ++i) {
        q = settleStep(q);
        const Vec3 e = engine::quatToEuler(q);
        const float pitch = std::remainder(e.x, 360.0f);
        EXPECT_LT(pitch, lastPitch);
        EXPECT_GT(pitch, 0);
        lastPitch = pitch;
    }
    EXPECT_NEAR(lastPitch, 11 * std::pow(0.9f, 10.0f), 0.3f); // about a tenth of the rest each step
    for (int i = 0; i < 100; ++i) q = settleStep(q);
    const Vec3 e = engine::quatToEuler(q);
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3f);
    EXPECT_NEAR(e.y, 1.5f, 1e-3f);
    // A roll, should anything set one, levels out too.
    q = engine::eulerToQuat({0, 1.5f, 6});
    for (int i = 0; i < 110; ++i) q = settleStep(q);
    EXPECT_NEAR(std::remainder(engine::quatToEuler(q).z, 360.0f), 0, 1e-3f);
}
