// The camera rig in a running engine: it waits without a player, trails the vehicle that claims
// it (and the next one after a respawn), turns one degree per physics step with the aim, kicks
// and swings with the gun, and keeps the line of sight clear of walls.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/camera_movement.hpp"
#include "controls/camera_obstacle_move.hpp"
#include "controls/camera_rules.hpp"
#include "controls/camera_shake.hpp"
#include "controls/controls_components.hpp"
#include "platform/euler.hpp"
#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"

using engine::Vec3;

namespace {

// The battle rig: the rest place of the camera 3 up, its target 8 behind and 3.5 up.
const char* kRig = R"({"name": "Camera_unit", "tag": "GameController", "position": [0, 0, 0], "rotation": [0, 180, 0],
  "components": [{"type": "camera_movement"}],
  "children": [{"name": "cameraPlace", "position": [0, 3.5, -8]},
               {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, 0],
                "components": [{"type": "Camera"}, {"type": "camera_shake"},
                               {"type": "camera_obstacle_move", "targetPlace": "cameraPlace"}]}]})";

class CameraRig : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerControlsComponents(eng->registry());
    }
    void TearDown() override
    {
        Zolt::resetToDefaults();
        EngineFixture::TearDown();
    }
    void loadWith(const std::string& more = "")
    {
        writeScene("battle", std::string(R"({"objects": [)") + kRig + more + "]}");
        eng->loadSceneNow("battle");
        rig = eng->scene().find("Camera_unit");
        cam = eng->scene().find("Main Camera");
        ASSERT_TRUE(rig && cam);
    }
    // Steps of exactly one physics step each.
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(0.02f);
    }
    engine::GameObject* spawnPlayer(Vec3 at)
    {
        auto* v = eng->scene().createObject("tn2(Clone)");
        v->setTag("player");
        v->setPosition(at);
        v->addComponent<camera_grabber>();
        eng->scene().wake(v);
        return v;
    }
    float yaw() const { return rig->eulerAngles().y; }

    engine::GameObject* rig = nullptr;
    engine::GameObject* cam = nullptr;
};

} // namespace

TEST_F(CameraRig, WithoutAPlayerTheRigStaysAndOnlyTurns)
{
    loadWith();
    steps(30);
    EXPECT_EQ(rig->position(), Vec3(0));
    EXPECT_NEAR(yaw(), 180, 1e-3f);
    Zolt::InputRight = 1;
    steps(50);
    EXPECT_NEAR(yaw(), 230, 1e-2f) << "one degree per physics step";
    Zolt::InputRight = -1;
    steps(80);
    EXPECT_NEAR(yaw(), 150, 1e-2f);
    Zolt::InputRight = 0;
    steps(20);
    EXPECT_NEAR(yaw(), 150, 1e-2f);
}

TEST_F(CameraRig, TrailsTheClaimingVehicleAndTheNextAfterARespawn)
{
    loadWith();
    steps(2);
    auto* first = spawnPlayer({10, 0, 0});
    steps(1);
    EXPECT_NEAR(rig->position().x, 1.0f, 1e-4f) << "a tenth of the way in the first frame";
    steps(1);
    EXPECT_NEAR(rig->position().x, 1.9f, 1e-4f);
    eng->scene().destroy(first);
    steps(1); // its last frame: it goes at the end of it
    const Vec3 left = rig->position();
    steps(5);
    EXPECT_EQ(rig->position(), left) << "stands still once the vehicle is gone";
    EXPECT_FALSE(rig->getComponent<camera_movement>()->playerTank);

    spawnPlayer({left.x, 0, -20});
    steps(1);
    EXPECT_NEAR(rig->position().z, -2.0f, 1e-4f);
    steps(29);
    EXPECT_NEAR(rig->position().z, -20.0f * (1 - std::pow(0.9f, 30.0f)), 1e-3f);
}

TEST_F(CameraRig, TheGunKicksAndSwingsTheCamera)
{
    loadWith();
    steps(1);
    auto* shake = cam->getComponent<camera_shake>();
    const auto gun = camera::gunShakeFor(100);
    shake->shakeSides(gun.sides);
    shake->setVerticalRot(gun.pitch);
    EXPECT_NEAR(shake->rotY, 0.55f, 1e-5f);
    EXPECT_NEAR(cam->localEulerAngles().x, 2.24f, 1e-3f);
    EXPECT_NEAR(cam->localEulerAngles().y, 0.55f, 1e-3f);
    steps(3); // 0.06 s: one swing the other way, and the kick settling
    EXPECT_NEAR(shake->rotY, -0.4675f, 1e-5f);
    EXPECT_NEAR(std::remainder(cam->localEulerAngles().y, 360.0f), -0.4675f, 2e-2f);
    EXPECT_LT(cam->localEulerAngles().x, 2.24f * 0.9f * 0.9f);
    steps(200);
    EXPECT_EQ(shake->rotY, 0) << "the swing comes to rest";
    EXPECT_NEAR(std::remainder(cam->localEulerAngles().x, 360.0f), 0, 1e-2f) << "level again";
}

TEST_F(CameraRig, WithShakeOffOnlyTheKickRemains)
{
    Zolt::camShake = false;
    loadWith();
    steps(1);
    auto* shake = cam->getComponent<camera_shake>();
    EXPECT_FALSE(shake->isInvoking(&camera_shake::shakeStepY));
    shake->shakeSides(3);
    shake->setVerticalRot(15);
    EXPECT_EQ(shake->rotY, 0);
    EXPECT_NEAR(cam->localEulerAngles().x, 11.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(cam->localEulerAngles().y, 360.0f), 0, 1e-3f);
}

TEST_F(CameraRig, TheCameraStandsInFrontOfWalls)
{
    // Rig at the origin facing -z: rest place (0, 3, 0), target place (0, 3.5, 8) in the world.
    struct Case {
        const char* name;
        std::string wall; // a box across the line of sight, or none
        Vec3 expected;
    };
    auto wallAt = [](float z) {
        return R"(, {"name": "wall", "position": [0, 3, )" + std::to_string(z) +
               R"(], "components": [{"type": "BoxCollider", "size": [20, 20, 1]}]})";
    };
    const Case cases[] = {
        {"open ground: at the target place", "", {0, 3.5f, 8}},
        {"a wall between: in front of it", wallAt(4.5f), {0, 3.25f, 4}},
        {"a wall past the target within 10: at the wall", wallAt(9.5f), {0, 3.56f, 9}},
        {"a wall past 10: at the target place", wallAt(12), {0, 3.5f, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadWith(c.wall);
        steps(2);
        const Vec3 p = cam->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
        EXPECT_EQ(cam->getComponent<camera_obstacle_move>()->iniPlace, Vec3(0, 3, 0));
    }
}
