#include <gtest/gtest.h>

#include "platform/euler.hpp"

using engine::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

// Where a rotation sends the forward and up axes says what the angles mean on screen.
TEST(Euler, KnownRotationsMoveAxesAsTheGameExpects)
{
    struct Case {
        Vec3 euler;
        Vec3 forward, up;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // positive yaw turns +z toward +x
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // positive pitch lowers the nose
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // positive roll lifts the right side: up tips to -x
        {{0, 0, -90}, {0, 0, 1}, {1, 0, 0}},
        // Roll first, then pitch, then yaw: pitch 90 after yaw 90 points the nose down, not sideways.
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const engine::Quat q = engine::eulerToQuat(c.euler);
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(q * Vec3(0, 0, 1), c.forward);
        expectNear(q * Vec3(0, 1, 0), c.up);
    }
}

TEST(Euler, ReadsBackInZeroTo360)
{
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, -10, 0}, {0, 350, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{10, 200, -15}, {10, 200, 345}},
        {{0, 360, 0}, {0, 0, 0}},
        {{45, 30, 20}, {45, 30, 20}},
        {{80, 0, 0}, {80, 0, 0}},   // the tipped-over threshold reads as written
        {{280, 0, 0}, {280, 0, 0}},
        {{0, 0, 280}, {0, 0, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 back = engine::quatToEuler(engine::eulerToQuat(c.in));
        expectNear(back, c.out, 2e-3f);
        EXPECT_GE(back.x, 0.f);
        EXPECT_LT(back.y, 360.f);
    }
}

TEST(Euler, RoundTripsEverywhereAwayFromStraightUp)
{
    for (float p = -85; p <= 85; p += 17)
        for (float y = 0; y < 360; y += 37)
            for (float r = -170; r <= 170; r += 41) {
                const engine::Quat q = engine::eulerToQuat({p, y, r});
                const engine::Quat back = engine::eulerToQuat(engine::quatToEuler(q));
                EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f) << p << " " << y << " " << r;
            }
}

TEST(Euler, TurningTowardATargetIsCappedPerStepAndArrivesExactly)
{
    const engine::Quat from = engine::eulerToQuat({0, 0, 0});
    const engine::Quat to = engine::eulerToQuat({0, 90, 0});
    engine::Quat q = from;
    int steps = 0;
    while (engine::angleBetween(q, to) > 0 && steps < 200) {
        const engine::Quat next = engine::rotateTowards(q, to, 1.f);
        EXPECT_LE(engine::angleBetween(q, next), 1.f + 1e-3f);
        q = next;
        ++steps;
    }
    EXPECT_EQ(steps, 90);
    EXPECT_NEAR(engine::quatToEuler(q).y, 90.f, 1e-3f);

    // A tenth of the blend: a normalised linear blend covers a little less than a tenth of a
    // 90-degree turn (8.33 degrees), and takes the short way round (350 toward 10 passes 0).
    EXPECT_NEAR(engine::quatToEuler(engine::blendRotation(from, to, 0.1f)).y, 8.33f, 0.01f);
    const float y = engine::quatToEuler(
        engine::blendRotation(engine::eulerToQuat({0, 350, 0}), engine::eulerToQuat({0, 10, 0}), 0.5f)).y;
    EXPECT_TRUE(y < 1e-3f || y > 359.999f) << y;
}

// The heading read alone must be the same float as the full read's, or turrets and bots that use
// it would drift from seeded battles; straight up and down take the other branch.
TEST(Euler, TheHeadingAloneIsTheFullReadsHeadingToTheBit)
{
    for (float p : {-90.f, -89.9995f, -60.f, -3.f, 0.f, 0.001f, 45.f, 89.9f, 89.9995f, 90.f, 270.f})
        for (float y = -180; y < 540; y += 23.5f)
            for (float r : {0.f, -33.f, 121.f}) {
                const engine::Quat q = engine::eulerToQuat({p, y, r});
                EXPECT_EQ(engine::quatToYaw(q), engine::quatToEuler(q).y) << p << " " << y << " " << r;
                // Not normalised yet, as a product of rotations comes.
                const engine::Quat scaled = q * 1.0003f;
                EXPECT_EQ(engine::quatToYaw(scaled), engine::quatToEuler(scaled).y) << p << " " << y << " " << r;
            }
}
