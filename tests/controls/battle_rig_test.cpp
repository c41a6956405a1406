// The rig of every battle scene: the controls and the camera components are in place, a player
// model spawned into the arena claims the camera, and no model blocks the camera's own line of
// sight (the rest place sits above the tallest of them).
#include <gtest/gtest.h>

#include "app/game_setup.hpp"
#include "assets/vehicle_table.hpp"
#include "controls/camera_movement.hpp"
#include "controls/camera_obstacle_move.hpp"
#include "controls/camera_shake.hpp"
#include "controls/input_main.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

// Loads the real battle scenes in a running game and checks that the controls and camera parts are
// wired together. The store is opened before the game starts, with a fixed seed. The second test
// keeps one scene for all vehicles: each is spawned, gets a frame to claim the camera, is checked
// from eight directions and is removed before the next one comes.
class BattleRig : public test_support::GameFixture<> {
protected:
    void SetUp() override
    {
        openStore();
        startGame({.seed = 1});
    }
};

// Climbs from the object itself to the top of its hierarchy, so a hit on a child part counts as a
// hit on the vehicle. A null object gives false.
bool within(const engine::GameObject* o, const engine::GameObject* root)
{
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

} // namespace

TEST_F(BattleRig, EveryBattleSceneHasTheControlsAndTheCamera)
{
    for (const char* scene : {"TDM_mars", "TDM_ceres", "DOM_mars", "DOM_ceres", "PUSH_mars", "PUSH_ceres"}) {
        SCOPED_TRACE(scene);
        eng->loadSceneNow(scene);
        for (int i = 0; i < 3; ++i) eng->frame(1.f / 60.f);
        auto& s = eng->scene();
        auto* controls = s.findObjectOfType<InputMain>();
        ASSERT_NE(controls, nullptr);
        EXPECT_EQ(controls->gameObject().name(), "InputMain");
        EXPECT_TRUE(controls->red_DpadTex && controls->red_RPad && controls->red_FireBtn && controls->red_SpecBtn &&
                    controls->noBtn && controls->relSnd && controls->speSnd);
        auto* rig = s.find("Camera_unit");
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->getComponent<camera_movement>(), nullptr);
        auto* cam = engine::Camera::mainIn(s);
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->gameObject().parent(), rig) << "the grabber finds the rig above the main camera";
        EXPECT_NE(cam->gameObject().getComponent<camera_shake>(), nullptr);
        EXPECT_NE(cam->gameObject().getComponent<engine::AudioSource>(), nullptr);
        auto* sight = cam->gameObject().getComponent<camera_obstacle_move>();
        ASSERT_NE(sight, nullptr);
        // Compares object identity: the reference has to lead to the cameraPlace of the scene just
        // loaded.
        EXPECT_EQ(sight->targetPlace.get(), s.find("cameraPlace"));
    }
}

TEST_F(BattleRig, EachPlayerModelClaimsTheCameraAndNeverBlocksItsView)
{
    eng->loadSceneNow("TDM_mars");
    eng->frame(1.f / 60.f);
    auto* rig = eng->scene().find("Camera_unit");
    auto* movement = rig->getComponent<camera_movement>();
    auto* cam = engine::Camera::mainIn(eng->scene());
    ASSERT_TRUE(rig && movement && cam);
    for (const auto& row : vehicleRows()) {
        SCOPED_TRACE(std::string(row.code));
        auto* v = eng->resources().instantiate("prefabs/vehicle/" + std::string(row.code) + "/playable",
                                               engine::Vec3(0, 2, 30), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(v, nullptr);
        eng->frame(1.f / 60.f);
        EXPECT_EQ(movement->playerTank.get(), v);
        // Following covers only a tenth of the way per frame, so the rig is put on the vehicle
        // directly instead of running many frames.
        rig->setPosition(v->position()); // as after the rig has caught up
        for (int yaw = 0; yaw < 360; yaw += 45) {
            rig->setEulerAngles({0, float(yaw), 0});
            eng->frame(1.f / 60.f);
            // The ray starts at the stored rest place, turned from rig space into world space,
            // because the camera itself is moved along this line by camera_obstacle_move.
            const engine::Vec3 from = rig->transformPoint(cam->gameObject().getComponent<camera_obstacle_move>()->iniPlace);
            const engine::Vec3 to = eng->scene().find("cameraPlace")->position();
            // The ray has a fixed length of 10 and doesn't stop at cameraPlace, so a part of the
            // vehicle behind that point would count too.
            const auto hit = eng->physics().raycast(from, glm::normalize(to - from), 10.0f);
            // A hit on the arena is allowed; only the spawned vehicle itself must stay out of the
            // line.
            if (hit) {
                EXPECT_FALSE(within(hit->object, v)) << "the own vehicle is in the way at yaw " << yaw;
            }
        }
        // A destroyed object lives until the end of the frame, so one more frame has to run before
        // the next vehicle is spawned.
        eng->scene().destroy(v);
        eng->frame(1.f / 60.f);
    }
}
