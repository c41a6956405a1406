// The moving piece of the menu scene: rise to 15 at 0.05 a step, half a turn at 0.3 degrees a
// step, sink, rest 30 s, rise again.
#include <gtest/gtest.h>

#include "menus/map_moving_part.hpp"
#include "platform/engine.hpp"
#include "tests/support/engine_fixture.hpp"

class MovingPart : public EngineFixture {};

TEST_F(MovingPart, RisesTurnsHalfATurnSinksAndRests)
{
    engine::GameObject* o = eng->scene().createObject("tower");
    auto* part = o->addComponent<MapMovingPart1>();
    part->TargetY = 15; // as the scene starts it
    eng->scene().wake(o);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) eng->frame(0.02f);
    };
    steps(150);
    EXPECT_NEAR(o->position().y, 7.5f, 0.06f);
    steps(152);
    EXPECT_FLOAT_EQ(o->position().y, 15);
    EXPECT_FLOAT_EQ(part->targetRotY, 180);
    steps(300);
    EXPECT_NEAR(o->localEulerAngles().y, 90, 2.f);  // turning at 0.3 degrees a step
    EXPECT_FLOAT_EQ(o->position().y, 15);
    steps(302);
    EXPECT_FLOAT_EQ(part->TargetY, 0);
    EXPECT_NEAR(o->localEulerAngles().y, 180, 1e-3);
    steps(305);
    EXPECT_FLOAT_EQ(o->position().y, 0);
    EXPECT_TRUE(part->isInvoking("goUP"));
    steps(1400);                    // resting: neither moving nor turning
    EXPECT_FLOAT_EQ(o->position().y, 0);
    EXPECT_NEAR(o->localEulerAngles().y, 180, 1e-3);
    steps(120);                     // 30 s after it came down it rises again
    EXPECT_FLOAT_EQ(part->TargetY, 15);
    EXPECT_GT(o->position().y, 0);
}
