// The small effect components in a scene: track belts scrolling with the driving, the jitter, the
// spin, the hover engines' streams and a bot's engine note.
#include <gtest/gtest.h>

#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/fx_motion.hpp"
#include "vehicles/track_driver.hpp"

namespace {

// Stands in for the tank's driving (the player's or a bot's): it only reports values.
struct DriveProbe : engine::Component, TrackDriver {
    // Tests overwrite this between steps, and trackDrive hands out a copy, so a change is seen at
    // the next call.
    TrackDrive values;
    TrackDrive trackDrive() const override { return values; }
};

// Adds step counting and a menu camera to the battle scene. Most tests here take a baseline, run a
// known number of physics steps and compare the difference, so what happened during start-up does
// not matter.
class FxComponents : public BattleFixture {
protected:
    void steps(int n)
    {
        // Waits on the step counter, not on frames, because the belt and jitter checks are stated
        // per physics step.
        const long long until = eng->time().fixedStepCount + n;
        while (eng->time().fixedStepCount < until) frames(1);
    }
    // Must be called before the vehicle is created, as the showroom test does, so the camera is
    // already in the scene when the vehicle starts.
    void showroom()
    {
        engine::GameObject* cam = eng->scene().createObject("MenuCamera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        eng->scene().wake(cam);
    }
};

} // namespace

TEST_F(FxComponents, ABotsTrackBeltsScrollWithItsDriving)
{
    for (const char* code : {"tn3", "t1"}) {
        engine::GameObject* v = eng->resources().instantiate(std::string("prefabs/vehicle/") + code + "/AI",
                                                             engine::Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(v, nullptr);
        // Added before the first frame, so it is in place when the belts start and look for their
        // driving.
        auto* drive = v->addComponent<DriveProbe>();
        auto* left = v->find("body/track_left")->getComponent<FX_tank_track>();
        auto* right = v->find("body/track_right")->getComponent<FX_tank_track>();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_TRUE(left->left);
        EXPECT_FALSE(right->left);
        EXPECT_FALSE(left->player);
        frames(1);
        EXPECT_TRUE(left->ready);
        // A standing bot turning right: the belts move apart, a twentieth per step each.
        drive->values = {1, 1, 0};
        const float l0 = left->advancement, r0 = right->advancement;
        steps(4);
        // Four steps of 0.05 make 0.2; on a right turn the left belt counts down and the right one
        // up.
        EXPECT_NEAR(left->advancement - l0, -0.2f, 1e-4f) << code;
        EXPECT_NEAR(right->advancement - r0, 0.2f, 1e-4f) << code;
        auto* belt = v->find("body/track_left")->getComponent<engine::MeshRenderer>();
        // The scroll is purely a shift of the belt's texture along its first axis; no geometry is
        // checked.
        EXPECT_EQ(belt->material().textureOffset, engine::Vec2(left->advancement, 0));
        // Cruising straight on, both belts run back alike.
        drive->values = {1, 0, 20};
        const float l1 = left->advancement, r1 = right->advancement;
        // Two steps at 0.05 make 0.1, and driving forward is the negative direction for both
        // belts.
        steps(2);
        EXPECT_NEAR(left->advancement - l1, -0.1f, 1e-4f) << code;
        EXPECT_NEAR(right->advancement - r1, -0.1f, 1e-4f) << code;
        // Removed at once, not at the end of a frame, so the next model does not start on top of
        // this one.
        eng->scene().destroyImmediate(v);
    }
}

TEST_F(FxComponents, ThePlayersTankTurningOnTheSpotRunsItsBeltsApart)
{
    // The real driving, fed by the pad as the controls write it: right on the spot.
    engine::GameObject* ground = eng->scene().createObject("ground");
    ground->addComponent<engine::BoxCollider>()->size = engine::Vec3(200, 1, 200);
    // The box is 1 thick, so centring it at -0.5 puts its top face at y 0.
    ground->setPosition({0, -0.5f, 0});
    eng->scene().wake(ground);
    engine::GameObject* v = eng->resources().instantiate("prefabs/vehicle/tn2/playable", engine::Vec3(0, 1, 0),
                                                         engine::Quat(1, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    frames(1);
    Zolt::InputCanMove = true;
    Zolt::InputLeft = 2;
    // Lets the pad value reach the driving before the baselines are taken; otherwise the first
    // steps could fall short of the full rate.
    steps(2);
    auto* left = v->find("body/track_left")->getComponent<FX_tank_track>();
    auto* right = v->find("body/track_right")->getComponent<FX_tank_track>();
    const float l0 = left->advancement, r0 = right->advancement;
    steps(10);
    // Ten steps at 0.05 make 0.5, the same rate the probe gave for a bot.
    EXPECT_NEAR(left->advancement - l0, -0.5f, 1e-4f);
    EXPECT_NEAR(right->advancement - r0, 0.5f, 1e-4f);
    // The pad is global state, so it is released here instead of being left pressed after the
    // test.
    Zolt::InputLeft = -1;
}

TEST_F(FxComponents, NoTrackRunsInTheShowroom)
{
    showroom();
    engine::GameObject* v = eng->resources().instantiate("prefabs/vehicle/tn2/playable");
    // Non-zero driving on purpose: with zeros, a belt that stood still would prove nothing.
    v->addComponent<DriveProbe>()->values = {1, 1, 1};
    steps(5);
    auto* left = v->find("body/track_left")->getComponent<FX_tank_track>();
    EXPECT_FALSE(left->enabled());
    EXPECT_FALSE(left->ready);
    EXPECT_EQ(left->advancement, 0.0f);
}

TEST_F(FxComponents, TheJitterAlternatesSidesWithinItsReachAndTheSpinnerTurns)
{
    engine::GameObject* o = eng->scene().createObject("box");
    // Placed before waking, because the jitter takes its resting x from here; iniPos must read 2,
    // not 0.
    o->setLocalPosition({2, 3, 4});
    auto* shake = o->addComponent<FX_shakeIt>();
    engine::GameObject* s = eng->scene().createObject("spinner");
    auto* spin = s->addComponent<localSpinner>();
    spin->speed = 2.0f;
    eng->scene().wake(o);
    eng->scene().wake(s);
    frames(1);
    EXPECT_EQ(shake->iniPos, 2.0f);
    const long long first = eng->time().fixedStepCount;
    bool wasNeg = shake->neg;
    for (int i = 0; i < 30; ++i) {
        steps(1);
        const engine::Vec3 p = o->localPosition();
        // Allows x between 1.96 and 2.04; the extra millionth absorbs float rounding.
        EXPECT_LE(std::abs(p.x - 2.0f), 0.04f + 1e-6f);
        EXPECT_EQ(p.y, 3.0f);
        EXPECT_EQ(p.z, 4.0f);
        // Holds only if steps(1) runs a single step: two in one frame would flip the side twice
        // and look like no flip.
        EXPECT_NE(shake->neg, wasNeg) << "the side flips every step";
        wasNeg = shake->neg;
    }
    // The spinner turns 2 degrees a step. The added 1 stands for a step that may have run before
    // first was read: 30 counted steps give 62, and the tolerance of 2 also accepts 60.
    const float turned = 2.0f * float(eng->time().fixedStepCount - first + 1);
    // Yaw about its own up axis, in the engine's 0..360 reading.
    const float yaw = s->localEulerAngles().y;
    EXPECT_NEAR(std::fmod(yaw, 360.0f), std::fmod(turned, 360.0f), 2.0f + 1e-3f);
}

TEST_F(FxComponents, HoverStreamsGrowWithSpeedAndABotsEngineFollowsIt)
{
    engine::GameObject* ground = eng->scene().createObject("ground");
    ground->addComponent<engine::BoxCollider>()->size = engine::Vec3(400, 1, 400);
    ground->setPosition({0, -0.5f, 0});
    eng->scene().wake(ground);
    engine::GameObject* v = eng->resources().instantiate("prefabs/vehicle/hs3/AI", engine::Vec3(0, 1, 0),
                                                         engine::Quat(1, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    // The bot's own driving stays off: the test moves the body itself.
    for (auto* c : v->getComponentsInChildren<engine::Component>())
        if (c->typeName().rfind("AI_", 0) == 0) c->setEnabled(false);
    frames(2);
    const auto engines = v->getComponentsInChildren<FX_hover_engine>();
    ASSERT_GE(engines.size(), 2u);
    auto* stream = engines[0]->gameObject().getComponent<engine::ParticleSystem>();
    // The rate at rest is read from the model itself, so the later checks are ratios to it and
    // survive a retuned stream.
    const float restRate = stream->emitter().settings().rate;
    auto* sound = v->getComponent<FX_engine_sound>();
    ASSERT_NE(sound, nullptr);
    auto* source = v->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip()->name, "sfx/hover");
    EXPECT_TRUE(source->loop());
    const float idlePitch = source->pitch();

    auto* body = v->getComponent<engine::Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        // Set again every frame, since the physics would otherwise change the speed between
        // frames.
        body->setVelocity({0, 0, 12});
        frames(1);
    }
    EXPECT_GT(stream->emitter().settings().rate, restRate * 1.5f);
    EXPECT_GT(source->pitch(), idlePitch + 0.5f);
    // Twice as many frames as the speeding up, to give rate and pitch time to come back to their
    // resting values.
    for (int i = 0; i < 120; ++i) {
        body->setVelocity({0, 0, 0});
        frames(1);
    }
    EXPECT_NEAR(stream->emitter().settings().rate, restRate, restRate * 0.05f);
    EXPECT_NEAR(source->pitch(), idlePitch, 0.05f);
}

TEST_F(FxComponents, OnlyBotsCarryTheirOwnEngineSound)
{
    // The same model in both variants, so a difference in sound can come only from the playable or
    // AI path.
    engine::GameObject* player = eng->resources().instantiate("prefabs/vehicle/tn2/playable");
    engine::GameObject* bot = eng->resources().instantiate("prefabs/vehicle/tn2/AI");
    frames(1);
    EXPECT_EQ(player->getComponent<engine::AudioSource>(), nullptr) << "the player's engine plays on the camera rig";
    ASSERT_NE(bot->getComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(bot->getComponent<engine::AudioSource>()->clip()->name, "sfx/tank");
}
