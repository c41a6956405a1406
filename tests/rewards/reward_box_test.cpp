// The random reward box in its real scene: the box spins until the tap, the lid flies, the sides blow
// away for hexes and vehicles, the prize shows 3 s later, and the tap that leaves pays it once and
// saves it, whatever else the player taps or holds.
#include "tests/rewards/reward_fixture.hpp"

#include "vehicles/fx_motion.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

constexpr engine::Vec2 kAnywhere{640, 500};

// The picker passed to prizeFor returns its first argument, so the same reward number and
// ownership give the same prize on each run. A caller can pass its own ownage to stand in for the
// vehicles in Zolt.
box_prizes::Prize prize(int reward, const std::function<int(const std::string&)>& ownage = {})
{
    // An empty std::function tests false, so with no ownage given the live ownership is asked, as
    // it stands when prizeFor runs.
    const auto owns = ownage ? ownage : [](const std::string& code) { return Zolt::getOwnageForTank(code); };
    return box_prizes::prizeFor(reward, Zolt::CountOfTanksOwned(), [](int a, int) { return a; }, owns);
}

} // namespace

class RewardBox : public RewardFixture {
protected:
    // The box scene with this prize in it instead of the drawn one.
    void openScene(int reward)
    {
        played("t1");
        Zolt::saveALLtheThings();
        eng->loadSceneNow("RRG");
        frames(1);
        ASSERT_NE(box(), nullptr);
        ASSERT_NE(boxAnims(), nullptr);
        // Undo whatever the seed drew, then hold the prize of the test.
        Zolt::player_tier2Owned = {1, 1, 1, 1, 1, 1};
        Zolt::player_tier3Owned = {0, 0, 0, 0, 1, 1};
        // Built only after the ownership lists are set, because prizeFor reads them through Zolt.
        // A negative reward leaves the drawn prize in the box.
        if (reward >= 0) box()->hold(prize(reward));
    }
    float lidHeight() const { return boxAnims()->boxTop->position().y; }
};

// The checks follow the clock from the opening tap: the lid is up after 0.7 s, the sides are
// judged at 0.8 s, the rain at 1.1 s and the prize text after 3.1 s, plus the few frames the
// double taps take.
TEST_F(RewardBox, EachPrizeOpensShowsAndPaysOnce)
{
    struct Case {
        const char* what;
        int reward;
        std::string shows;
        bool sidesBlown, fountain, rain;
        int tris, hexes;    // after the payout, from 4000 and 2
        std::string owned;  // a vehicle owned afterwards
    } cases[] = {
        {"hexes", 42, "cool, 2", true, false, false, 4000, 4, ""},
        {"big box", 100, "1500", false, true, true, 5500, 2, ""},
        {"small box", 450, "837", false, true, false, 4837, 2, ""},
        {"premium", 0, "awesome! premium vehicle! \"HOT P.O.D.\"", true, false, false, 4000, 2, "pt2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sums of each row count from 4000 and 2, so the payout of the row before must not
        // carry over.
        make(1280, 720);
        openScene(c.reward);
        doubleTap(kAnywhere); // before it may be opened: nothing happens
        EXPECT_TRUE(held(boxAnims()->boxTop));
        run(0.5);
        EXPECT_TRUE(shows("tap to open"));
        // Taken before the opening tap, as the lid's flight is measured against its height at
        // rest.
        const float restY = lidHeight();
        // The second tap of the pair reaches a box that is already open and must neither skip the
        // wait nor pay.
        doubleTap(kAnywhere);
        EXPECT_FALSE(box()->hasToOpen);
        EXPECT_FALSE(boxAnims()->gameObject().getComponent<localSpinner>()->enabled()) << "the spin stops";
        EXPECT_FALSE(held(boxAnims()->boxTop)) << "the lid is blasted";
        run(0.7);
        EXPECT_GT(lidHeight(), restY + 0.5f) << "the lid flies off";
        run(0.1);
        for (engine::ObjectHandle side : boxAnims()->boxSides) EXPECT_EQ(held(side), !c.sidesBlown);
        EXPECT_EQ(boxAnims()->font->getComponent<engine::ParticleSystem>()->isPlaying(), c.fountain);
        run(0.3);
        EXPECT_EQ(boxAnims()->rain->getComponent<engine::ParticleSystem>()->isPlaying(), c.rain);
        if (c.reward == 42) {
            EXPECT_EQ(boxAnims()->hexes->getComponent<engine::ParticleSystem>()->emitter().particleCount(), 1u);
        }
        if (!c.owned.empty()) {
            ASSERT_TRUE(boxAnims()->shownVehicle());
            EXPECT_EQ(boxAnims()->shownVehicle()->getComponent<vehicle_stats>()->prefabFolder, c.owned);
            EXPECT_EQ(Zolt::getOwnageForTank(c.owned), 2) << "owned from the draw on";
        }
        EXPECT_FALSE(shows(c.shows)) << "the prize waits 3 s";
        // Tapping during the wait must not collect early; the unchanged 4000 and 2 below prove it.
        doubleTap(kAnywhere);
        run(2);
        EXPECT_TRUE(shows(c.shows));
        EXPECT_TRUE(shows("tap to continue"));
        EXPECT_EQ(Zolt::tris_current, 4000);
        EXPECT_EQ(Zolt::hexes_current, 2);
        // Four taps in all, of which one may pay: the big box gives 4000 + 1500 = 5500, and a
        // second payout would make it 7000.
        doubleTap(kAnywhere);
        doubleTap(kAnywhere);
        EXPECT_EQ(Zolt::tris_current, c.tris);
        EXPECT_EQ(Zolt::hexes_current, c.hexes);
        EXPECT_EQ(store->getInt("tris_current"), c.tris);
        EXPECT_EQ(store->getInt("hexes_current"), c.hexes);
        if (!c.owned.empty()) {
            // openScene set this entry to 1, so the 2 comes from the prize.
            EXPECT_EQ(store->getInt("player_tier2Owned4"), 2);
        }
        EXPECT_TRUE(untilSceneIs("menu", 1));
    }
}

TEST_F(RewardBox, APremiumAlreadyOwnedIsTheBigBoxOfTriangles)
{
    played("t1");
    Zolt::setOwnageForTank("pt2", 2);
    const box_prizes::Prize p = prize(5, [](const std::string& c) { return c == "pt2" ? 2 : 1; });
    EXPECT_EQ(p.prize, "big");
    EXPECT_EQ(p.numOfTris, 666);
    Zolt::saveALLtheThings();
    eng->loadSceneNow("RRG");
    frames(1);
    // The prize is held directly because openScene would set the tier 2 entries back to 1.
    box()->hold(p);
    run(0.5);
    doubleTap(kAnywhere);
    run(1.1);
    EXPECT_TRUE(boxAnims()->rain->getComponent<engine::ParticleSystem>()->isPlaying()) << "the big box's animation";
    for (engine::ObjectHandle side : boxAnims()->boxSides) EXPECT_TRUE(held(side));
    EXPECT_FALSE(boxAnims()->shownVehicle());
    run(2);
    EXPECT_TRUE(shows("666"));
    doubleTap(kAnywhere);
    // 4000 + 666, paid once although two taps arrive.
    EXPECT_EQ(Zolt::tris_current, 4666);
}

TEST_F(RewardBox, HoldingThePadsAOpensAtOnceAndCollectsOnce)
{
    openScene(42);
    // The button is pressed in each frame and never released. The limit of 300 frames ends the
    // loop if the scene never changes.
    for (int i = 0; i < 60 * 5 && eng->sceneName() == "RRG"; ++i)
        frames(1, [](engine::Input& in) { in.joyButton(0, true); });
    EXPECT_EQ(eng->sceneName(), "menu");
    EXPECT_EQ(Zolt::hexes_current, 4);
    EXPECT_EQ(store->getInt("hexes_current"), 4);
}

TEST_F(RewardBox, TheDrawnPrizeIsPaidAsShown)
{
    // No prize forced: whatever the seed draws, the payout is the prize the screen showed.
    played("t1");
    Zolt::saveALLtheThings();
    eng->loadSceneNow("RRG");
    frames(1);
    // The amount also tells the kind of prize: above 1 it is triangles, exactly 1 means two hexes,
    // and for anything else only the stored triangles are compared.
    const int kind = box()->numOfTris;
    const std::string text = box()->rewardTxT;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(boxAnims()->prize.empty(), false);
    run(0.5);
    tap(kAnywhere);
    run(3.1);
    // The screen may put "awesome! " before the box's own text, so either form counts.
    EXPECT_TRUE(shows(text) || shows("awesome! " + text));
    tap(kAnywhere);
    if (kind > 1) {
        EXPECT_EQ(Zolt::tris_current, 4000 + kind);
    } else if (kind == 1) {
        EXPECT_EQ(Zolt::hexes_current, 4);
    }
    EXPECT_EQ(store->getInt("tris_current"), Zolt::tris_current);
}
