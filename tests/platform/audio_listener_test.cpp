// The sound's ears ride with the main camera, so a sound placed in the world rolls off from where
// the player looks rather than from the map's origin.
#include <gtest/gtest.h>

#include "platform/audio_device.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "tests/support/engine_fixture.hpp"

class AudioListener : public EngineFixture {};

TEST_F(AudioListener, FollowsTheMainCameraEveryFrame)
{
    frames(1);
    EXPECT_EQ(eng->audio().listenerPosition(), engine::Vec3(0)) << "no camera: the ears stay where they were";
    engine::GameObject* cam = eng->scene().createObject("cam");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    cam->setPosition({40, 12, -30});
    eng->scene().wake(cam);
    frames(1);
    EXPECT_EQ(eng->audio().listenerPosition(), engine::Vec3(40, 12, -30));
    cam->setPosition({-5, 3, 80});
    frames(1);
    EXPECT_EQ(eng->audio().listenerPosition(), engine::Vec3(-5, 3, 80));
}
