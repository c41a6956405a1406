// The walker walking through the real renderer (Mesa's software GL, no display), seen close from its
// side by a camera that keeps pace with it. The frames are saved as PNGs under the test output
// folder for a look; the legs are checked where the animation puts them and for moving from frame
// to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/vehicle_models.hpp"
#include "assets/vehicle_table.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "tests/battle/battle_gl_fixture.hpp"

namespace {

using engine::Vec3;

const engine::Color kGround = engine::Color::from255(150, 100, 78);

class SpiderGl : public BattleGlFixture {
protected:
    void SetUp() override
    {
        BattleGlFixture::SetUp();
        if (IsSkipped()) return;
        groundUnderCamera(kGround);
        // The rig only gives the walker its heading (+z); the camera stands apart from it.
        engine::GameObject* rig = eng->scene().createObject("Camera_unit");
        eng->scene().wake(rig);
    }
    engine::Vec3 screen(Vec3 world) const { return camera->worldToScreenPoint(world); }
};

bool isGround(engine::Color c)
{
    return std::abs(c.r - kGround.r) < 0.12f && std::abs(c.g - kGround.g) < 0.12f && std::abs(c.b - kGround.b) < 0.12f;
}

} // namespace

TEST_F(SpiderGl, ItsLegsWalkOnScreen)
{
    Zolt::playerTeam = 1;
    engine::GameObject* walker = eng->resources().instantiate("prefabs/vehicle/px5/playable", {0, 1, 0},
                                                              engine::Quat(1, 0, 0, 0));
    ASSERT_NE(walker, nullptr);
    const VehicleModelInfo* info = vehicleModelInfo("px5");
    std::vector<engine::GameObject*> knees;
    for (const auto* k : info->all(VehiclePartRole::Knee)) knees.push_back(walker->find(k->path));
    const float shin = vehicleRow("px5")->shape.runner; // the knee's own forward axis runs down the shin
    Zolt::InputLeft = -1;
    frames(30);
    Zolt::InputLeft = 0; // forward
    frames(40);

    // Where each knee's foot is drawn, relative to the body, frame by frame.
    std::vector<std::vector<Vec3>> feet;
    for (int shot = 1; shot <= 4; ++shot) {
        // Beside the walker's right, a little ahead, looking back at it.
        const Vec3 p = walker->position();
        cam->setPosition(p + Vec3(7, 0.5f, 2.5f));
        cam->lookAt(p + Vec3(0, -1.0f, 0));
        frames(1);
        shoot("spider_walk_" + std::to_string(shot));
        EXPECT_FALSE(isGround(at(walker->position()))) << "the body is drawn, frame " << shot;
        int drawn = 0;
        std::vector<Vec3> frameFeet;
        for (engine::GameObject* knee : knees) {
            if (!isGround(at(knee->position()))) ++drawn;
            const Vec3 foot = knee->position() + knee->forward() * shin;
            frameFeet.push_back(screen(foot) - screen(walker->position()));
        }
        EXPECT_GE(drawn, 4) << "the knees are drawn where the legs hold them, frame " << shot;
        feet.push_back(frameFeet);
        frames(7);
    }
    int swinging = 0;
    for (size_t leg = 0; leg < knees.size(); ++leg) {
        float most = 0;
        for (size_t f = 1; f < feet.size(); ++f) most = std::max(most, glm::length(Vec3(feet[f][leg] - feet[0][leg]) * Vec3(1, 1, 0)));
        if (most > 6.0f) ++swinging;
    }
    EXPECT_GE(swinging, 4) << "the feet swing about the body from frame to frame";
    EXPECT_GT(walker->position().z, 5.0f) << "and it walked";
}
