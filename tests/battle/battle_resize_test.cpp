// A window resized in the middle of a battle (dragged, or F11): the on-screen controls and the HUD
// are laid out for the new screen from the next frame, and a finger on the moved pad still drives.
#include <gtest/gtest.h>

#include <string>

#include "controls/input_main.hpp"
#include "vehicles/player_gun.hpp"
#include "tests/battle/battle_fixture.hpp"

namespace {

class BattleResize : public BattleFixture {
protected:
    // The player's gun has an enemy locked, so its marker is drawn.
    bool targetLocked() const
    {
        for (auto* gun : eng->scene().findObjectsOfType<PlayerGun>())
            if (gun->target.get()) return true;
        return false;
    }
    void resize(int w, int h)
    {
        eng->setScreenSize(w, h);
        frames(2);
    }
    // Every control of the last GUI pass lies on a w×h screen, and so does each of InputMain's.
    void expectAllOnScreen(int w, int h, const std::string& when)
    {
        SCOPED_TRACE(when);
        const auto inside = [&](const engine::Rect& r) {
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= float(w) + 0.5f && r.y + r.height <= float(h) + 0.5f;
        };
        auto* controls = eng->scene().findObjectOfType<InputMain>();
        ASSERT_NE(controls, nullptr);
        for (const auto& [name, r] : {std::pair{"direction pad", controls->LeftRect}, {"aim pad", controls->RightRect},
                                      {"fire", controls->FireRect}, {"special", controls->SpecialRect},
                                      {"pause", controls->pauseRect}})
            EXPECT_TRUE(inside(r)) << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        int drawn = 0;
        for (const auto& rec : eng->gui().records()) {
            ++drawn;
            EXPECT_TRUE(inside(rec.rect)) << "\"" << rec.text << "\" at " << rec.rect.x << "," << rec.rect.y << " "
                                          << rec.rect.width << "x" << rec.rect.height;
        }
        EXPECT_GT(drawn, 5);
        // The pads keep their size in units of the screen height.
        EXPECT_NEAR(controls->LeftRect.height, 0.3f * float(h), 1.0f);
    }
};

} // namespace

TEST_F(BattleResize, ControlsAndHudFollowTheScreenWhenItChangesSizeMidBattle)
{
    Zolt::controllerSize = 0.3f;
    load("TDM_mars");
    runGame(9.0); // past the countdown: the vehicles are in, the fire button is up
    ASSERT_TRUE(Zolt::isPlayerAlive);
    expectAllOnScreen(1280, 720, "as started");

    for (const auto& [w, h] : {std::pair{960, 540}, {2400, 1080}, {800, 600}, {1280, 720}}) {
        resize(w, h);
        expectAllOnScreen(w, h, std::to_string(w) + "x" + std::to_string(h));
    }

    // The top plate stays in the middle of the new screen.
    resize(960, 540);
    bool plateCentred = false;
    for (const auto& rec : eng->gui().records())
        if (rec.rect.y == 0 && std::abs(rec.rect.x + rec.rect.width / 2 - 480.f) < 1.f && rec.rect.width > 100)
            plateCentred = true;
    EXPECT_TRUE(plateCentred);

    // A finger on the pad where it is drawn now drives forward; the pause menu opens in the middle.
    auto* controls = eng->scene().findObjectOfType<InputMain>();
    const engine::Rect pad = controls->LeftRect;
    eng->input().touchEvent(0, engine::Touch::Phase::Began, pad.x + pad.width / 2, pad.y + pad.height * 0.1f);
    frames(2);
    EXPECT_EQ(Zolt::InputLeft, 0);
    eng->input().touchEvent(0, engine::Touch::Phase::Ended, pad.x + pad.width / 2, pad.y + pad.height * 0.1f);
    frames(2);
    ASSERT_TRUE(runUntil([&] { return targetLocked(); }, 30.0)) << "the player's gun locks on to an enemy ahead";
    pressPause();
    frames(2);
    const auto at = controlAt("continue");
    ASSERT_TRUE(at.has_value());
    EXPECT_LT(std::abs(at->x - 480.f), 960.f / 4);
    EXPECT_LT(std::abs(at->y - 270.f), 540.f / 4);
    expectAllOnScreen(960, 540, "paused at 960x540");
    // Nothing of the battle (the target marker above all) covers the pause menu's buttons.
    const engine::Rect menu{at->x - 54, at->y - 27, 216, 54}; // "continue" and "exit", s = 54
    for (const auto& rec : eng->gui().records()) {
        const engine::Rect& r = rec.rect;
        const bool overlaps = r.x < menu.x + menu.width && menu.x < r.x + r.width && r.y < menu.y + menu.height &&
                              menu.y < r.y + r.height;
        if (overlaps) {
            EXPECT_TRUE(rec.text == "continue" || rec.text == "exit" || rec.text == "paused")
                << "\"" << rec.text << "\" covers the pause menu";
        }
    }
}

// The target's marker and bar stand near the middle of the screen, where the VICTORY or DEFEAT
// banner comes down at the end: they go with the battle, and the banner is read whole.
TEST_F(BattleResize, TheBannerAtTheEndIsCoveredByNothing)
{
    load("TDM_mars");
    runGame(9.0);
    ASSERT_TRUE(Zolt::isPlayerAlive);
    ASSERT_TRUE(runUntil([&] { return targetLocked(); }, 30.0)) << "the player's gun locks on to an enemy ahead";
    match->ended(true);
    frames(30); // the banner has grown to nearly its size (slow motion keeps the scene a second)
    ASSERT_TRUE(eng->gui().showsText("VICTORY"));
    const float s = 72, w2 = 640;
    const engine::Rect banner{w2 - 3 * s, 3 * s, 6 * s, 3 * s};
    for (const auto& rec : eng->gui().records()) {
        const engine::Rect& r = rec.rect;
        const bool overlaps = r.x < banner.x + banner.width && banner.x < r.x + r.width &&
                              r.y < banner.y + banner.height && banner.y < r.y + r.height;
        if (overlaps) {
            EXPECT_EQ(rec.text, "VICTORY") << "a control at " << r.x << "," << r.y << " covers the banner";
        }
    }
}
