// The reward screen after a battle in its real scene: the rows count up, the boost is bought or sends
// the player to the store page, the vehicle is on show, and the total is paid and saved once however
// the player taps, before the reward box or the menu.
#include "tests/rewards/reward_fixture.hpp"

#include "menus/menu_shop.hpp"
#include "vehicles/player_tank_movement.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

// At 1280x720 (s = 72): the prompt's "...to continue" and the rows' own leave button.
constexpr engine::Vec2 kContinue{1000, 600};
constexpr engine::Vec2 kEliteRows{640, 230};
constexpr engine::Vec2 kBoostRow{640, 352};

} // namespace

class RewardScreen : public RewardFixture {};

TEST_F(RewardScreen, TapsDuringAndAfterTheCountPayTheTotalOnceAndSave)
{
    afterBattle(50);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(Zolt::playerReward, 0) << "the earnings belong to the screen now";
    EXPECT_EQ(screen()->rewardBase, 40);
    EXPECT_EQ(screen()->rewardBoost, 500);
    // Taps, Escape and the pad while the rows count do nothing.
    for (int i = 0; i < 6; ++i) {
        doubleTap(kContinue);
        doubleTap(kEliteRows);
        escape();
        holdA(true);
        holdA(false);
    }
    EXPECT_FALSE(screen()->canLeave);
    EXPECT_EQ(Zolt::tris_current, 4000);
    EXPECT_EQ(eng->sceneName(), "postRun");
    run(3);
    ASSERT_TRUE(screen()->canLeave);
    for (const char* t : {"   base", "40", "   elite", "50", "+ random:", "   boost", "500", "   total", "90",
                          "tap here...", "...to continue", "boost reward with 1"})
        EXPECT_TRUE(shows(t)) << t;
    doubleTap(kContinue);
    doubleTap(kEliteRows);
    holdA(true);
    EXPECT_EQ(Zolt::tris_current, 4090);
    EXPECT_EQ(Zolt::hexes_current, 2);
    EXPECT_EQ(store->getInt("tris_current"), 4090) << "saved with the payout";
    ASSERT_TRUE(untilSceneIs("RRG", 1));
    holdA(false);
    EXPECT_EQ(Zolt::tris_current, 4090);
}

TEST_F(RewardScreen, TheBoostForAHexDuringTheCountPaysTenTimesMoreOnce)
{
    afterBattle(50, 1);
    run(0.6); // the rows are counting
    ASSERT_TRUE(screen()->canCount1);
    doubleTap(kBoostRow);
    EXPECT_TRUE(screen()->boosted);
    EXPECT_EQ(Zolt::hexes_current, 0) << "one hex, however many taps";
    EXPECT_EQ(screen()->showTarget_finalRew, 590);
    EXPECT_EQ(store->getInt("hexes_current"), 1) << "the hex is stored with the payout";
    EXPECT_FALSE(shows("boost reward with 1"));
    run(4);
    ASSERT_TRUE(screen()->canLeave);
    EXPECT_EQ(screen()->show_finalRew, 590);
    doubleTap(kContinue);
    EXPECT_EQ(Zolt::tris_current, 4590);
    EXPECT_EQ(store->getInt("tris_current"), 4590);
    EXPECT_EQ(store->getInt("hexes_current"), 0);
    // After the payout the boost and the leave buttons are gone, even before the scene changes.
    EXPECT_TRUE(untilSceneIs("RRG", 1));
}

TEST_F(RewardScreen, AfterThePayoutTheBoostCannotBeBoughtUnderTheCover)
{
    // The way to the menu goes through the loading cover, which takes a while: the screen stays.
    afterBattle(12, 3);
    auto* loader = eng->scene().createObject("SceneLoader");
    loader->addComponent("SceneLoader");
    loader->addComponent("MusicManager");
    run(3);
    ASSERT_TRUE(screen()->canLeave);
    doubleTap(kContinue);
    EXPECT_EQ(Zolt::tris_current, 4021);
    ASSERT_EQ(eng->sceneName(), "postRun");
    doubleTap(kBoostRow);
    run(2);
    EXPECT_EQ(Zolt::hexes_current, 3);
    EXPECT_EQ(Zolt::tris_current, 4021);
    EXPECT_EQ(store->getInt("hexes_current"), 3);
}

TEST_F(RewardScreen, WithoutAHexTheBoostOpensTheStoreAndBackShowsTheScreenAsItWas)
{
    afterBattle(50, 0);
    run(0.55); // the rows are counting
    const auto state = [&] {
        const postRun& p = *screen();
        return std::vector<int>{p.show_baseRew, p.show_eliteRew, p.show_boostRew, p.show_finalRew,
                                p.showTarget_finalRew, p.canCount1, p.canCount2, p.canLeave, p.boosted};
    };
    tap(kBoostRow);
    EXPECT_TRUE(shows("Hi there"));
    EXPECT_FALSE(shows("   total"));
    EXPECT_FALSE(shows("4000")) << "the store page covers the currency bar";
    const std::vector<int> before = state();
    doubleTap(kContinue); // the store's note is under the finger: nothing is paid
    run(1);
    EXPECT_EQ(state(), before) << "the screen waits under the store page";
    EXPECT_EQ(Zolt::tris_current, 4000);
    press("back");
    EXPECT_TRUE(shows("   total"));
    EXPECT_FALSE(shows("Hi there"));
    EXPECT_TRUE(shows("4000")) << "the currency bar is back";
    EXPECT_TRUE(shows("boost reward with 1"));
    EXPECT_FALSE(screen()->boosted);
    EXPECT_EQ(Zolt::hexes_current, 0);
    run(3);
    ASSERT_TRUE(screen()->canLeave) << "the count goes on where it was";
    EXPECT_EQ(screen()->show_finalRew, 90);
    press("...to continue");
    EXPECT_EQ(Zolt::tris_current, 4090);
}

TEST_F(RewardScreen, SmallEarningsGoBackToTheMenuAndNoneOfferNoBoost)
{
    struct Case {
        int earned;
        std::vector<std::string> shown;
        bool offer;
        int paid;
    } cases[] = {
        {12, {"9", "12", "---", "120", "21"}, true, 21},
        {0, {"0", "---"}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earned);
        make(1280, 720);
        afterBattle(c.earned);
        run(3);
        ASSERT_TRUE(screen()->canLeave);
        for (const auto& t : c.shown) EXPECT_TRUE(shows(t)) << t;
        EXPECT_FALSE(shows("+ random:"));
        EXPECT_EQ(shows("boost reward with 1"), c.offer);
        EXPECT_EQ(screen()->boosted, !c.offer);
        holdA(true);
        EXPECT_EQ(Zolt::tris_current, 4000 + c.paid);
        EXPECT_TRUE(untilSceneIs("menu", 1));
        holdA(false);
    }
}

TEST_F(RewardScreen, APadButtonHeldThroughTheEndOfTheCountPaysOnce)
{
    afterBattle(13);
    for (int i = 0; i < 60 * 4 && eng->sceneName() == "postRun"; ++i)
        frames(1, [](engine::Input& in) { in.joyButton(0, true); });
    EXPECT_EQ(eng->sceneName(), "RRG") << "base 10 earns the box";
    EXPECT_EQ(Zolt::tris_current, 4023);
    EXPECT_EQ(store->getInt("tris_current"), 4023);
}

TEST_F(RewardScreen, ThePlayersVehicleStandsOnShowInItsTeamColours)
{
    Zolt::playerTeam = 2;
    afterBattle(50, 2, "tn2");
    run(0.5);
    engine::GameObject* model = screen()->displayModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getComponent<vehicle_stats>()->prefabFolder, "tn2");
    EXPECT_EQ(model->getComponent<vehicle_stats>()->vehicleTeam, 2);
    EXPECT_NEAR(model->position().y, 3.f, 1e-4f);
    EXPECT_NEAR(model->eulerAngles().y, 225.f, 1e-3f);
    // It is looked at, not driven: no claim on the player's place, the camera or the rig's sound.
    EXPECT_FALSE(model->getComponent<player_tank_movement>()->enabled());
    EXPECT_FALSE(Zolt::activePlayerVehicle.alive());
    EXPECT_FALSE(Zolt::InputShowFire);
}

// A battle straight after a first launch is fought in the starting tank while the store still
// names no vehicle; the screen shows the tank that fought, as the battle fell back to it.
TEST_F(RewardScreen, AStoredVehicleThatIsEmptyOrUnknownShowsTheTankThatFought)
{
    for (const char* stored : {"", "zz9"}) {
        SCOPED_TRACE(stored);
        afterBattle(50, 2, "tn2");
        Zolt::playerVehicle = stored;
        Zolt::playerTeam = 7;
        eng->loadSceneNow("postRun");
        frames(1);
        engine::GameObject* model = screen()->displayModel.get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getComponent<vehicle_stats>()->prefabFolder, "t1");
        EXPECT_EQ(model->getComponent<vehicle_stats>()->vehicleTeam, 1);
    }
}
