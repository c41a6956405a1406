/*
 * Checks picking by screen point against a small scene with one camera and one box collider placed
 * level with it, straight ahead.
 */
#include <gtest/gtest.h>

#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"

class PickObject : public EngineFixture {};

TEST_F(PickObject, NamesTheObjectUnderTheScreenPointOrNothing)
{
    writeScene("garage", R"({"objects": [
        {"name": "MenuCamera", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
        {"name": "tn3", "position": [0, 2, 0], "children": [{"name": "shape", "components": [
            {"type": "BoxCollider", "size": [2, 2, 2]}]}]}]})");
    eng->loadSceneNow("garage");
    engine::GameObject* hit = Zolt::PickObject(640, 360); // screen centre, origin bottom left
    ASSERT_NE(hit, nullptr);
    // The hit is the child that carries the collider, not its named parent tn3.
    EXPECT_EQ(hit->name(), "shape");
    EXPECT_EQ(Zolt::PickObject(5, 5), nullptr);
}
