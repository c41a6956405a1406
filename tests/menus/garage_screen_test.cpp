// The garage in the real menu scene, driven through the input as a player would: the factory's
// trees and arrows, swipes made with the mouse, taps on the shapes, buying with each currency and
// what it saves, the tree colours, the showroom's camera and model, Escape and the quit dialog.
#include <gtest/gtest.h>

#include "app/game_setup.hpp"
#include "menus/camera_placement_main.hpp"
#include "menus/menu_main.hpp"
#include "menus/team_indicators.hpp"
#include "platform/resources.hpp"
#include "platform/material.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"
#include "vehicles/vehicle_stats.hpp"

using engine::Color;
using engine::Vec3;

namespace {

// Plays the menu scene through input events and reads back the GUI records, the menu and camera
// components and the store. The store and the player's state are prepared before startGame, and a
// test may change Zolt further before it calls open.
class GarageScreen : public test_support::GameFixture<> {
protected:
    void SetUp() override
    {
        openStore();
        store->setInt("firstRun", 1); // a played game: the first-run pages are behind it
        Zolt::playerVehicle = "t1";
        // The fixed seed makes random choices repeat from run to run.
        startGame({.seed = 3});
        // shapeOnScreen flips rows with this same height of 720, so the two must change together.
        eng->input().setScreenSize(1280, 720);
    }
    // Loads the scene afresh and looks up both components again, because pointers from an earlier
    // load do not belong to the new scene. The second of frames lets the camera glide to its place
    // before positions are read.
    void open()
    {
        eng->loadSceneNow("menu");
        menu = eng->scene().findObjectOfType<menu_main>();
        cam = eng->scene().findObjectOfType<camera_placement_main>();
        ASSERT_TRUE(menu && cam);
        run(1.0);
    }
    // Input for a frame goes between beginFrame and eng->frame. Helpers that send events therefore
    // spell out both calls instead of using this one.
    void frame()
    {
        eng->input().beginFrame();
        eng->frame(1.f / 60.f);
    }
    void run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so 0.7 s is 42 frames even if the product lands
        // a hair below 42.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) frame();
    }
    // A click of the left mouse button, window coordinates.
    void click(float x, float y)
    {
        // Press and release fall in separate frames, so the game sees the button held for one
        // frame and then let go.
        eng->input().beginFrame();
        eng->input().mouseMove(x, y);
        eng->input().mouseButton(0, true);
        eng->frame(1.f / 60.f);
        eng->input().beginFrame();
        eng->input().mouseButton(0, false);
        eng->frame(1.f / 60.f);
        frame(); // the pass that fired the button drew the screen before it
    }
    // Finds the first record whose whole text matches, among those of the last drawn frame. The
    // pointer is good only until the next frame draws the GUI again, so fetch it anew after
    // stepping.
    const engine::GuiRecord* control(const std::string& text) const
    {
        for (const auto& r : eng->gui().records())
            if (r.text == text) return &r;
        return nullptr;
    }
    bool hasButton(const std::string& text) const
    {
        const auto* r = control(text);
        return r && r->kind == engine::GuiRecord::Button;
    }
    // Clicks the middle of whatever shows the text, label or button. That lets a test click a mere
    // label and prove that nothing happens. The ASSERT leaves only this helper: after a failure
    // the calling test carries on.
    void press(const std::string& text)
    {
        const auto* r = control(text);
        ASSERT_TRUE(r) << "nothing shows \"" << text << "\"";
        click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
    }
    // A mouse drag across the screen in a tenth of a second: a swipe.
    void drag(float fromX, float toX, float y)
    {
        eng->input().beginFrame();
        eng->input().mouseMove(fromX, y);
        eng->input().mouseButton(0, true);
        eng->frame(1.f / 60.f);
        for (int i = 1; i <= 6; ++i) {
            eng->input().beginFrame();
            // Six equal moves follow the press: from 400 to 900 the pointer advances about 83
            // pixels a frame. The release comes one frame after the last move, at the same point.
            eng->input().mouseMove(fromX + (toX - fromX) * float(i) / 6.f, y);
            eng->frame(1.f / 60.f);
        }
        eng->input().beginFrame();
        eng->input().mouseButton(0, false);
        eng->frame(1.f / 60.f);
        run(0.2);
    }
    // Where a vehicle's shape is on the screen now, window coordinates.
    engine::Vec2 shapeOnScreen(const std::string& code) const
    {
        const Vec3 p = engine::Camera::main()->worldToScreenPoint(eng->scene().find(code)->position());
        // worldToScreenPoint counts rows from the bottom and the input counts them from the top,
        // hence the flip. The result depends on the camera's present position, so let a glide
        // finish before using it.
        return {p.x, 720.f - p.y};
    }
    // Waits a second after the click so that the camera has reached the vehicle before the caller
    // looks at it.
    void tapShape(const std::string& code)
    {
        const engine::Vec2 at = shapeOnScreen(code);
        click(at.x, at.y);
        run(1.0);
    }
    void openFactory()
    {
        // press needs the whole caption, and the caption names the equipped mod, so it is built
        // from the player's state.
        press("factory\nmod: " + std::string(Zolt::playerSpecialEquipped ? "laser" : "-----"));
        run(1.0);
    }
    Color shapeColor(const std::string& code) const
    {
        return eng->scene().find(code)->find("shape/paint")->getComponent<engine::MeshRenderer>()->material().color;
    }
    // Null either when no model is displayed or when it has no stats. It is read through the
    // camera at each call because the displayed model changes as screens do.
    vehicle_stats* model() const
    {
        auto* m = cam->displayModel.get();
        return m ? m->getComponent<vehicle_stats>() : nullptr;
    }

    menu_main* menu = nullptr;
    camera_placement_main* cam = nullptr;
};

// The default of 0.05 is for places that are set outright; tests of a gliding camera pass a wider
// 0.5.
bool near(Vec3 a, Vec3 b, float by = 0.05f) { return glm::length(a - b) < by; }

} // namespace

TEST_F(GarageScreen, TheFactoryOpensOnThePlayersTreeWithItsArrows)
{
    struct Case {
        std::string vehicle;
        std::string subtitle;
        Vec3 cameraAt;
        bool left, right;
    };
    // The trees lie 100 apart along x, with the tank tree at 0, and the camera hangs 50 above
    // looking straight down. The outer trees lack the arrow that would lead past the end.
    const Case cases[] = {
        {"t1", "tank", {0, 50, 0}, true, true},
        {"h1", "hover", {-100, 50, 0}, false, true},
        {"pt2", "premium", {100, 50, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        // The vehicle is set before the factory opens, because the factory picks its first tree
        // from it.
        Zolt::playerVehicle = c.vehicle;
        Zolt::setOwnageForTank("pt2", 2);
        open();
        openFactory();
        EXPECT_EQ(menu->situation, 1);
        EXPECT_TRUE(eng->gui().showsText("factory"));
        EXPECT_TRUE(eng->gui().showsText(c.subtitle));
        // The target is set at once and compared exactly; the camera object only approaches it, so
        // its position gets a tolerance.
        EXPECT_EQ(cam->targetPos, c.cameraAt);
        EXPECT_EQ(cam->targetRot, Vec3(90, 0, 0));
        EXPECT_TRUE(near(eng->scene().find("MenuCamera")->position(), c.cameraAt, 0.5f)) << "a second of gliding";
        EXPECT_FALSE(cam->displayModel.get()) << "no model over a tree";
        EXPECT_EQ(hasButton("<"), c.left);
        EXPECT_EQ(hasButton(">"), c.right);
        EXPECT_TRUE(menu->tapIsEnabled);
    }
}

TEST_F(GarageScreen, MouseSwipesWalkTheTreesAndStopAtTheEnds)
{
    open();
    openFactory();
    drag(400, 900, 560); // to the right: the tree on the left
    EXPECT_EQ(menu->currentTree, 0);
    EXPECT_TRUE(eng->gui().showsText("hover"));
    // The same swipe again, now on the leftmost tree, must change nothing.
    drag(400, 900, 560);
    EXPECT_EQ(menu->currentTree, 0);
    // Two swipes to the left cross from tree 0 through 1 to 2.
    drag(900, 400, 560);
    drag(900, 400, 560);
    EXPECT_EQ(menu->currentTree, 2);
    EXPECT_TRUE(eng->gui().showsText("premium"));
    run(1.0);
    EXPECT_TRUE(near(eng->scene().find("MenuCamera")->position(), {100, 50, 0}, 0.5f));
    drag(900, 400, 560);
    EXPECT_EQ(menu->currentTree, 2);
    // A swipe across a row of shapes swipes: only the first moment of a press picks a shape.
    press("<");
    run(1.0);
    EXPECT_EQ(menu->currentTree, 1);
    // Measured after the camera has settled over the tank tree; a row taken in mid-glide would
    // send the drag beside the shapes.
    const float row = shapeOnScreen("tn2").y;
    drag(300, 1000, row);
    EXPECT_EQ(menu->inFactorySelected, "");
    EXPECT_EQ(menu->currentTree, 0);
    // The arrows step too.
    press(">");
    EXPECT_EQ(menu->currentTree, 1);
    EXPECT_TRUE(eng->gui().showsText("tank"));
    run(1.0);
    // A finger that stays down on a shape opens it at once, before it is lifted.
    const engine::Vec2 at = shapeOnScreen("ts3");
    // Only the Began phase is sent and a single frame runs, so a selection that waited for the
    // finger to lift would fail here.
    eng->input().beginFrame();
    eng->input().touchEvent(0, engine::Touch::Phase::Began, at.x, at.y);
    eng->frame(1.f / 60.f);
    EXPECT_EQ(menu->inFactorySelected, "ts3");
}

TEST_F(GarageScreen, TheBlueTeamPaintsTheShapesTheSceneAndTheModelBlue)
{
    Zolt::playerTeam = 2;
    // Buying tn2 moves tn3 from locked to purchasable. The scene thus holds both looks: owned
    // shapes in the team's blue and the next one to buy in dark red.
    Zolt::purchaseVehicle("tn2");
    open();
    const Color blue = eng->resources().material("mats/BlueTeam")->color;
    EXPECT_EQ(shapeColor("t1"), blue);
    EXPECT_EQ(shapeColor("tn2"), blue);
    EXPECT_EQ(shapeColor("tn3"), Color::from255(100, 0, 0));
    // Only root objects are visited, so an indicator placed under a parent is not compared.
    for (auto* o : eng->scene().roots())
        if (o->getComponent<teamIndicatorMenu>()) {
            EXPECT_EQ(o->getComponent<engine::MeshRenderer>()->material().color, blue);
        }
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->vehicleTeam, 2);
}

TEST_F(GarageScreen, ATapOnAShapeShowsThatVehicleWithItsStats)
{
    open();
    openFactory();
    tapShape("tn3");
    EXPECT_EQ(menu->inFactorySelected, "tn3");
    EXPECT_FALSE(menu->tapIsEnabled);
    EXPECT_TRUE(eng->gui().showsText("\"FAT CAT\""));
    EXPECT_TRUE(eng->gui().showsText("Locked"));
    // The factory looks from the anchor itself; the model stands 1 above, in the team's colours.
    const Vec3 anchor = eng->scene().find("tn3")->position();
    // The main screen aims 1 above the anchor, the factory at the anchor. The model stands 1 above
    // the aim in both, so the two offsets must move together.
    EXPECT_TRUE(near(cam->targetPos, anchor));
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->prefabFolder, "tn3");
    EXPECT_EQ(model()->vehicleTeam, 1);
    EXPECT_TRUE(near(model()->gameObject().position(), anchor + Vec3(0, 1, 0)));
    for (const char* text : {" armor", " speed", " damage"}) EXPECT_TRUE(eng->gui().showsText(text)) << text;
    char reload[64];
    // The expected row is computed from the model's own multiplier, so tuning a vehicle does not
    // break the test, while a change of wording or of the two decimals does.
    std::snprintf(reload, sizeof reload, " reload: %.2f s.", double(Zolt::tank_reloadTime * model()->RLDMul));
    EXPECT_TRUE(eng->gui().showsText(reload)) << reload;
    for (const auto& r : eng->gui().records()) {
        if (r.text == reload) {
            EXPECT_LE(eng->gui().textWidth(r.text, r.fontSize), r.rect.width) << "the reload row is read whole";
        }
    }

    // Back to the tree: taps are heard again at once, the model goes.
    press("back");
    run(0.5);
    EXPECT_EQ(menu->inFactorySelected, "");
    EXPECT_TRUE(menu->tapIsEnabled);
    EXPECT_FALSE(cam->displayModel.get());
    EXPECT_TRUE(eng->gui().showsText("tank"));
}

TEST_F(GarageScreen, BuyingWithTrianglesOpensTheNextVehicleRecoloursTheTreeAndSaves)
{
    // One triangle short of tn2's price of 6000. The difficulty starts at 2 so that its reset to 0
    // by the purchase can be seen.
    Zolt::tris_current = 5999;
    Zolt::game_diff = 2;
    open();
    // tn3 is still locked here and wears the colour the scene gave it. That sample later tells
    // whether tn4 is still locked and whether tn2 has left that look.
    const Color sceneLook = shapeColor("tn3");
    EXPECT_EQ(shapeColor("tn2"), Color::from255(100, 0, 0));
    openFactory();
    tapShape("tn2");
    const auto* price = control("6000     .");
    ASSERT_TRUE(price);
    EXPECT_EQ(price->kind, engine::GuiRecord::Label) << "too few triangles: nothing to press";
    // A click on the label's place must leave the triangles alone.
    press("6000     .");
    EXPECT_EQ(Zolt::tris_current, 5999);

    Zolt::tris_current = 6000;
    // The GUI shows the new amount only once it is drawn again; without this frame the records
    // would still hold the label.
    frame();
    ASSERT_TRUE(hasButton("6000     ."));
    press("6000     .");
    EXPECT_EQ(Zolt::tris_current, 0);
    EXPECT_EQ(Zolt::game_diff, 0);
    EXPECT_EQ(Zolt::getOwnageForTank("tn2"), 2);
    EXPECT_EQ(Zolt::getOwnageForTank("tn3"), 1);
    EXPECT_TRUE(hasButton("Select"));
    // Already in the store, before anything else happens.
    EXPECT_EQ(store->getInt("tris_current"), 0);
    // These keys must hold the same states as the getOwnageForTank calls above: 2 for tn2 and 1
    // for tn3.
    EXPECT_EQ(store->getInt("player_tier2Owned0"), 2);
    EXPECT_EQ(store->getInt("player_tier3Owned0"), 1);
    // The bought shape wears the team colour, the next one of its line turns dark red.
    EXPECT_NE(shapeColor("tn2"), Color::from255(100, 0, 0));
    EXPECT_NE(shapeColor("tn2"), sceneLook);
    EXPECT_EQ(shapeColor("tn3"), Color::from255(100, 0, 0));
    EXPECT_EQ(shapeColor("tn4"), sceneLook);

    // Select does three things at once: it makes the vehicle the player's, saves it, and leaves
    // the factory for the screen with the skins and battle buttons.
    press("Select");
    EXPECT_EQ(Zolt::playerVehicle, "tn2");
    EXPECT_EQ(store->getString("playerVehicle"), "tn2");
    EXPECT_TRUE(hasButton("skins"));
    EXPECT_TRUE(hasButton("quick\nBATTLE"));
}

TEST_F(GarageScreen, PremiumVehiclesTakeHexesAndTooFewOpenTheStorePage)
{
    // One hex short of pt2's price of 10. Unlike a price in triangles, the button stays pressable,
    // because pressing it leads to the store page.
    Zolt::hexes_current = 9;
    open();
    Zolt::playerVehicle = "t1";
    openFactory();
    press(">");
    run(1.0);
    tapShape("pt2");
    ASSERT_TRUE(hasButton("10"));
    // Taken while pt2 is purchasable but not owned. It serves twice: pt2 must differ from it once
    // bought, and pt3 must still match it.
    const Color before = shapeColor("pt2");
    press("10");
    EXPECT_EQ(Zolt::hexes_current, 9);
    EXPECT_EQ(Zolt::getOwnageForTank("pt2"), 1);
    // The garage is disabled, not unloaded, so its components keep their state and back can return
    // to the same vehicle.
    EXPECT_FALSE(cam->enabled()) << "the store page stands in for the garage";
    EXPECT_FALSE(menu->enabled());
    EXPECT_TRUE(eng->gui().showsText("Hi there")) << "the store page is up";
    press("back");
    EXPECT_TRUE(cam->enabled());
    EXPECT_TRUE(menu->enabled());
    EXPECT_TRUE(hasButton("10")) << "the vehicle view comes back where it was";

    // Exactly the price: the purchase must go through and leave 0.
    Zolt::hexes_current = 10;
    frame();
    press("10");
    EXPECT_EQ(Zolt::hexes_current, 0);
    EXPECT_EQ(Zolt::getOwnageForTank("pt2"), 2);
    EXPECT_EQ(Zolt::getOwnageForTank("pt3"), 1) << "premium lines open nothing";
    EXPECT_EQ(store->getInt("hexes_current"), 0);
    EXPECT_NE(shapeColor("pt2"), before);
    EXPECT_EQ(shapeColor("pt3"), before) << "a premium shape keeps its look until bought";
}

TEST_F(GarageScreen, TheMainScreenShowsThePlayersVehicleOneHigherAndADragTurnsIt)
{
    open();
    const Vec3 anchor = eng->scene().find("t1")->position();
    EXPECT_TRUE(near(cam->targetPos, anchor + Vec3(0, 1, 0)));
    ASSERT_TRUE(model());
    EXPECT_TRUE(near(model()->gameObject().position(), anchor + Vec3(0, 2, 0)));
    EXPECT_FALSE(eng->gui().showsText(" armor")) << "no stats panel on the main screen";

    eng->input().beginFrame();
    eng->input().touchEvent(0, engine::Touch::Phase::Began, 600, 300);
    eng->frame(1.f / 60.f);
    // The finger moves 7 pixels sideways and stays on the same row, so only the turn about the
    // upright axis is exercised.
    eng->input().beginFrame();
    eng->input().touchEvent(0, engine::Touch::Phase::Moved, 607, 300);
    eng->frame(1.f / 30.f); // two physics steps: the second has nothing left to turn
    EXPECT_FLOAT_EQ(cam->curDisplayRot, 222);
    eng->input().beginFrame();
    eng->input().touchEvent(0, engine::Touch::Phase::Ended, 607, 300);
    eng->frame(1.f / 60.f);
    EXPECT_FALSE(cam->dragging);

    // Leaving the factory brings the player's vehicle back to the main screen's place.
    openFactory();
    // One back from the tree view reaches the main screen, and the aim must regain the extra 1 of
    // height that the factory's aim lacks.
    press("back");
    EXPECT_EQ(menu->situation, 0);
    EXPECT_TRUE(near(cam->targetPos, anchor + Vec3(0, 1, 0)));
    EXPECT_TRUE(eng->gui().showsText("free random reward"));
}

TEST_F(GarageScreen, HeldEscapeGoesBackOneScreenEveryThreeQuartersOfASecond)
{
    open();
    // The key goes down once and no further key event is sent, so the frames below count as
    // holding it.
    eng->input().beginFrame();
    eng->input().keyEvent("Escape", true);
    eng->frame(1.f / 60.f);
    EXPECT_EQ(menu->situation, 3);
    // One more frame draws the dialog that Escape has just opened, so that its message and buttons
    // are in the records.
    frame();
    const std::string msg = menu->msg;
    // Which message comes up is not assumed: the question mark tells the yes and no pair from the
    // close and stay pair.
    const auto [leave, stay] = std::pair<std::string, std::string>(
        msg.ends_with("?") ? std::pair<std::string, std::string>{"yes", "no"} : std::pair<std::string, std::string>{"close", "stay"});
    EXPECT_TRUE(eng->gui().showsText(msg));
    EXPECT_TRUE(hasButton(leave));
    EXPECT_TRUE(hasButton(stay));
    // 43 frames after the press, about 0.72 s, is still short of 0.75 s. The next 0.1 s passes it
    // at about 0.82 s, and the held key steps back from the dialog to the main screen.
    run(0.7); // the key stays down
    EXPECT_EQ(menu->situation, 3);
    run(0.1);
    EXPECT_EQ(menu->situation, 0);
    eng->input().beginFrame();
    eng->input().keyEvent("Escape", false);
    eng->frame(1.f / 60.f);
    // A second without the key is longer than the repeat time, so a repeat that outlived the
    // release would show up as a changed screen.
    run(1.0);
    EXPECT_EQ(menu->situation, 0);

    press("exit");
    EXPECT_EQ(menu->situation, 3);
    EXPECT_FALSE(eng->quitRequested());
    // The exit button alone only opens the dialog; the request to quit comes from the leaving
    // button, whose caption again depends on the message.
    press(menu->msg.ends_with("?") ? "yes" : "close");
    EXPECT_TRUE(eng->quitRequested());
}
