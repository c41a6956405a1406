// The garage's rules as tables: what the vehicle view offers for each ownership state, buying
// with each currency and short of either, prices, names, trees and the quit dialog.
#include "menus/garage_rules.hpp"

#include <gtest/gtest.h>

#include "state/zolt.hpp"

namespace {

// Zolt's state is static and outlives a test, so it is reset on both sides: no test inherits
// values or leaves them to other suites.
class GarageRules : public ::testing::Test {
protected:
    void SetUp() override { Zolt::resetToDefaults(); }
    void TearDown() override { Zolt::resetToDefaults(); }
};

} // namespace

TEST_F(GarageRules, OwnershipGivesTheVehicleViewItsOffer)
{
    using garage::Offer;
    struct Case {
        std::string code;
        int ownage;
        std::string driving;
        int tris;
        Offer offer;
        std::string caption; // the price's caption where the offer shows one
    };
    // Ownage 0 is locked, 1 can be bought and 2 is owned. Locked wins over any amount of
    // triangles, and the price itself is enough: 5999 is short of 6000, while 6000 buys.
    const Case cases[] = {
        {"tn3", 2, "t1", 0, Offer::Select, ""},
        {"tn3", 2, "tn3", 0, Offer::Driving, ""},
        {"pt3", 2, "pt3", 0, Offer::Driving, ""},
        {"tn3", 0, "t1", 999999, Offer::Locked, ""},
        {"pt3", 0, "t1", 999999, Offer::Locked, ""},
        {"tn2", 1, "t1", 5999, Offer::TrisShort, "6000     ."},
        {"tn2", 1, "t1", 6000, Offer::BuyTris, "6000     ."},
        {"hs3", 1, "h1", 29999, Offer::TrisShort, "30000     ."},
        {"td5", 1, "t1", 250000, Offer::BuyTris, "250000     ."},
        // Premium vehicles are offered for hexes whatever the triangles, priced by the last digit.
        {"pt2", 1, "t1", 0, Offer::BuyHexes, "10"},
        {"ph3", 1, "t1", 0, Offer::BuyHexes, "30"},
        {"pt4", 1, "t1", 0, Offer::BuyHexes, "50"},
        {"px5", 1, "t1", 0, Offer::BuyHexes, "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " ownage " + std::to_string(c.ownage));
        EXPECT_EQ(garage::offerFor({c.code, c.ownage, c.driving, c.tris}), c.offer);
        // An empty caption means that the row has no price to compare, not that the caption should
        // be empty.
        if (!c.caption.empty()) {
            EXPECT_EQ(garage::priceCaption(c.code), c.caption);
        }
    }
}

TEST_F(GarageRules, BuyingTakesThePriceInTheVehiclesCurrencyOrChangesNothing)
{
    using garage::BuyOutcome;
    struct Case {
        std::string code;
        garage::Wallet before;
        BuyOutcome outcome;
        garage::Wallet after;
    };
    // Wallets are written as triangles, then hexes. The remainders show the price taken: 125500
    // leaves 500 after ts4's 125000, and 80 hexes leave 5 after px5's 75. A refused purchase must
    // return the wallet as it was, and the outcome tells the currencies apart: short of triangles
    // is TooFewTris, short of hexes is OpenStore.
    const Case cases[] = {
        {"tn2", {6000, 3}, BuyOutcome::Bought, {0, 3}},
        {"tn2", {5999, 3}, BuyOutcome::TooFewTris, {5999, 3}},
        {"ts4", {125500, 0}, BuyOutcome::Bought, {500, 0}},
        {"hn5", {249999, 900}, BuyOutcome::TooFewTris, {249999, 900}}, // hexes never pay for these
        {"pt2", {0, 10}, BuyOutcome::Bought, {0, 0}},
        {"pt2", {90000, 9}, BuyOutcome::OpenStore, {90000, 9}},         // nor triangles for premiums
        {"px5", {0, 80}, BuyOutcome::Bought, {0, 5}},
        {"ph4", {0, 49}, BuyOutcome::OpenStore, {0, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const garage::Purchase p = garage::buy(c.code, c.before);
        EXPECT_EQ(p.outcome, c.outcome);
        EXPECT_EQ(p.after, c.after);
    }
}

TEST_F(GarageRules, NamesTreesAndSubtitles)
{
    EXPECT_EQ(garage::nameOfTank("tn3"), "FAT CAT");
    EXPECT_EQ(garage::nameOfTank("px5"), "ARACHNAGEDDON");
    EXPECT_EQ(garage::nameOfTank("t1"), "LT-1000");
    // An unknown code comes back as its own name, and an empty one stays empty, so a caller gets
    // text to show in either case.
    EXPECT_EQ(garage::nameOfTank("zz9"), "zz9");
    EXPECT_EQ(garage::nameOfTank(""), "");
    EXPECT_EQ(garage::quotedName("tn3"), "\"FAT CAT\"");

    struct Case {
        std::string code;
        int tree;
        std::string name;
    };
    // The first letter decides: ph2 is premium although an h follows. The empty code, which stands
    // for no vehicle chosen, falls to the tank tree, so the result is a valid tree even then.
    for (const Case& c : {Case{"h1", 0, "hover"}, Case{"hn4", 0, "hover"}, Case{"t1", 1, "tank"}, Case{"td5", 1, "tank"},
                          Case{"", 1, "tank"}, Case{"ph2", 2, "premium"}, Case{"px5", 2, "premium"}}) {
        EXPECT_EQ(garage::treeOf(c.code), c.tree) << c.code;
        EXPECT_EQ(garage::treeName(garage::treeOf(c.code)), c.name) << c.code;
    }
    // A swipe to the right goes one tree to the left; the outer trees stop it.
    EXPECT_EQ(garage::treeAfterSwipe(1, true), 0);
    // Trees run from 0 to 2 without wrapping: a swipe past either end returns the same tree.
    EXPECT_EQ(garage::treeAfterSwipe(0, true), 0);
    EXPECT_EQ(garage::treeAfterSwipe(1, false), 2);
    EXPECT_EQ(garage::treeAfterSwipe(2, false), 2);
}

TEST_F(GarageRules, FactoryButtonAndQuitDialog)
{
    // Mods count from 1 to 4. Zero means none, and 5, just past the end, must read the same as
    // none instead of reaching outside the names.
    EXPECT_EQ(garage::factoryCaption(0), "factory\nmod: -----");
    EXPECT_EQ(garage::factoryCaption(1), "factory\nmod: laser");
    EXPECT_EQ(garage::factoryCaption(4), "factory\nmod: repair");
    EXPECT_EQ(garage::factoryCaption(5), "factory\nmod: -----");

    using Buttons = std::pair<std::string, std::string>;
    const std::pair<std::string, Buttons> dialogs[] = {
        {"you want to quit so soon?", {"yes", "no"}},
        {"are you sure you want to leave?", {"yes", "no"}},
        {"real life is calling isn't it?", {"yes", "no"}},
        {"thank you for playing, goodbye.", {"close", "stay"}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(garage::quitMessage(i), dialogs[i].first);
        // The buttons are derived from the message text, not its index, so a reworded message can
        // change its buttons. The three questions take yes and no; the closing statement takes
        // close and stay.
        EXPECT_EQ(garage::quitButtons(garage::quitMessage(i)), dialogs[i].second);
    }
}
