#pragma once
// The real reward screen and reward box scenes in a headless engine with the whole game set up and a
// store in memory; taps, double taps, the pad's A and Escape as a player gives them.
#include "tests/menus/menu_fixture.hpp"

#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "rewards/post_run.hpp"
#include "rewards/random_box_anims.hpp"
#include "rewards/random_rew_generator.hpp"

class RewardFixture : public MenuFixture {
protected:
    // A played game with these earnings from the battle just ended, on the reward screen.
    void afterBattle(int earned, int hexes = 2, const std::string& vehicle = "tn2")
    {
        played(vehicle);
        Zolt::hexes_current = hexes;
        Zolt::saveALLtheThings();
        Zolt::playerReward = earned;
        eng->loadSceneNow("postRun");
        frames(1);
    }
    postRun* screen() const
    {
        auto* o = eng->scene().find("rewardRig");
        return o ? o->getComponent<postRun>() : nullptr;
    }
    randomRewGenerator* box() const { return eng->scene().findObjectOfType<randomRewGenerator>(); }
    randomBoxAnims* boxAnims() const
    {
        auto* o = eng->scene().find("boxBoss");
        return o ? o->getComponent<randomBoxAnims>() : nullptr;
    }
    // Frames until the scene is another one, at most this many seconds; true when it changed.
    bool untilSceneIs(const std::string& name, double seconds)
    {
        for (int i = 0; i < int(seconds * 60) && eng->sceneName() != name; ++i) frames(1);
        return eng->sceneName() == name;
    }
    // Two taps in a row at one point, as fast as the mouse gives them.
    void doubleTap(engine::Vec2 p)
    {
        for (int i = 0; i < 2; ++i) {
            frames(1, [&](engine::Input& in) {
                in.mouseMove(p.x, p.y);
                in.mouseButton(0, true);
            });
            frames(1, [&](engine::Input& in) { in.mouseButton(0, false); });
        }
    }
    void escape()
    {
        frames(1, [](engine::Input& in) { in.keyEvent("escape", true); });
        frames(1, [](engine::Input& in) { in.keyEvent("escape", false); });
    }
    void holdA(bool down)
    {
        frames(1, [down](engine::Input& in) { in.joyButton(0, down); });
    }
    static bool held(engine::ObjectHandle part)
    {
        auto* body = part ? part->getComponent<engine::Rigidbody>() : nullptr;
        return body && body->isKinematic;
    }
};
