// The battle set-up, the mods bar and the skins view in the real menu scene, driven through the
// input: the randomizer and what it hides, the purchase dialog at the top of the stock, equipping
// another mod while the dialog is open, the help overlay and its touch, and skins tried on the
// showroom's model and taken back.
#include "tests/menus/menu_fixture.hpp"

#include "menus/camera_placement_main.hpp"
#include "menus/menu_main.hpp"
#include "platform/material.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"

namespace {

class SetupScreens : public MenuFixture {
protected:
    menu_main& menu() { return *rig().getComponent<menu_main>(); }
    void openFactory()
    {
        press("factory\nmod: " + std::string(Zolt::playerSpecialEquipped == 1 ? "laser" : "-----"));
        run(1.0);
    }
    // A finger (the mouse) held on open ground for two frames.
    void touch()
    {
        frames(2, [](engine::Input& in) {
            in.mouseMove(200, 200);
            in.mouseButton(0, true);
        });
        frames(1, [](engine::Input& in) { in.mouseButton(0, false); });
        frames(1);
    }
    // Every colour the showroom's model wears now.
    std::vector<engine::Color> modelPaint()
    {
        std::vector<engine::Color> out;
        auto* model = rig().getComponent<camera_placement_main>()->displayModel.get();
        if (!model) return out;
        for (auto* r : model->getComponentsInChildren<engine::MeshRenderer>()) out.push_back(r->material().color);
        return out;
    }
};

} // namespace

TEST_F(SetupScreens, TheRandomizerHidesTheControlsAndEndsOnAPlayableOrTheHighestVariant)
{
    played();
    open();
    press("Custom\nbattle");
    run(0.2);
    ASSERT_TRUE(button("BATTLE"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        press("randomize");
        frames(2);
        for (const char* hidden : {"back", "<", ">", "BATTLE", "randomize"}) EXPECT_FALSE(button(hidden)) << hidden;
        // Escape is not taken while it runs: the screen stays.
        frames(3, [](engine::Input& in) { in.keyEvent("escape", true); });
        frames(1, [](engine::Input& in) { in.keyEvent("escape", false); });
        EXPECT_EQ(menu().situation, menu_main::CustomBattle);
        run(2.1);
        EXPECT_TRUE(button("randomize"));
        EXPECT_TRUE(button("back"));
        EXPECT_LT(menu().cus_map_current, 6) << "never the entry still to come";
        // Only tier-1 vehicles are owned: every map ends on its first variant or, when the last
        // step landed on a locked one, on the highest variant of its mode (still locked).
        const std::string& name = menu().cus_maps[size_t(menu().cus_map_current)];
        const int top = name.starts_with("TDM") ? 3 : 2;
        EXPECT_TRUE(menu().cus_map_mode == 0 || menu().cus_map_mode == top) << name << " " << menu().cus_map_mode;
        EXPECT_EQ(button("BATTLE").has_value(), menu().cus_map_mode == 0);
    }
}

TEST_F(SetupScreens, TheDialogStopsAtEightAndEquippingAnotherModClosesIt)
{
    played();
    Zolt::playerSpecialEquipped = 1;
    Zolt::playerSpecialInventory = {7, 0, 0, 0};
    Zolt::tris_current = 600;
    open();
    openFactory();
    press("add");
    run(0.1);
    EXPECT_EQ(menu().buyingMods, 1);
    EXPECT_FALSE(button("+")) << "7 + 1 is the whole stock: \"+\" is a label at once";
    EXPECT_TRUE(shows("+"));
    ASSERT_TRUE(button("500"));
    press("500");
    EXPECT_EQ(Zolt::playerSpecialInventory[0], 8);
    EXPECT_EQ(Zolt::tris_current, 100);
    EXPECT_EQ(store->getInt("playerSpecialInventory_0"), 8);
    EXPECT_FALSE(button("add"));

    press("shield");
    press("add");
    EXPECT_EQ(menu().buyingMods, 2);
    EXPECT_FALSE(menu().tapIsEnabled) << "the trees do not hear taps under the dialog";
    press("repair");
    EXPECT_EQ(menu().buyingMods, 0);
    EXPECT_FALSE(shows("Shield"));
    run(0.5);
    EXPECT_TRUE(menu().tapIsEnabled) << "taps come back after the dialog closed";

    // Leaving with repair equipped and none in stock takes it off.
    press("back");
    run(0.2);
    EXPECT_EQ(Zolt::playerSpecialEquipped, 0);
    EXPECT_TRUE(button("factory\nmod: -----"));
    EXPECT_EQ(store->getInt("playerSpecialEquipped"), 0);
}

TEST_F(SetupScreens, TheHelpOverlayGoesWithATouchOnlyAfterAMoment)
{
    played();
    open();
    openFactory();
    press("help");
    EXPECT_TRUE(shows("and equip consumable modifications (mods) to use in battle"));
    EXPECT_FALSE(button("help"));
    touch();
    EXPECT_TRUE(menu().showFactoryHelp) << "a touch in the first 0.3 s leaves it";
    run(0.4);
    touch();
    EXPECT_FALSE(menu().showFactoryHelp);
    EXPECT_FALSE(shows("and equip consumable modifications (mods) to use in battle"));
    EXPECT_TRUE(button("help"));
}

TEST_F(SetupScreens, SkinsAreTriedOnTheModelPaidForOnceAndTakenBackByEscape)
{
    played();
    Zolt::winsWithRed = 7;
    Zolt::hexes_current = 0;
    Zolt::playerSkin = 3;
    open();
    menu().situation = menu_main::Factory;
    menu().inFactorySelected = "t1";
    run(0.2);
    press("skins");
    const auto before = modelPaint();
    ASSERT_FALSE(before.empty());
    press("desert");
    EXPECT_TRUE(shows("win 3 more games in red team to unlock"));
    EXPECT_FALSE(button("apply for 1"));
    EXPECT_NE(modelPaint(), before) << "the model wears the skin tried";
    press("gray");
    ASSERT_TRUE(button("apply for 1"));
    press("apply for 1");
    EXPECT_TRUE(button("apply for 1")) << "no hexes: nothing happens";
    EXPECT_EQ(Zolt::hexes_current, 0);

    // Escape takes the skin back, on the model too.
    frames(2, [](engine::Input& in) { in.keyEvent("escape", true); });
    frames(1, [](engine::Input& in) { in.keyEvent("escape", false); });
    EXPECT_FALSE(menu().recolorMenu);
    EXPECT_EQ(Zolt::playerSkin, 3);
    EXPECT_EQ(modelPaint(), before);

    Zolt::hexes_current = 1;
    run(1.0);
    press("skins");
    press("gray");
    press("apply for 1");
    EXPECT_FALSE(menu().recolorMenu);
    EXPECT_EQ(Zolt::playerSkin, 0);
    EXPECT_EQ(Zolt::hexes_current, 0);
    EXPECT_EQ(store->getInt("playerSkin"), 0);
    EXPECT_EQ(store->getInt("hexes_current"), 0);
}
