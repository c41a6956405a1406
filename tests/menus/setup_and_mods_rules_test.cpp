// The battle set-up's and the factory's rules as tables: every mode variant with its target, its
// text and its lock, the wrap at both ends and the "???" entry; the mod stock up to 8 with both
// prices; the skins' unlock rules and "apply for 1".
#include <gtest/gtest.h>

#include "menus/battle_setup_rules.hpp"
#include "menus/mods_rules.hpp"

using battle_setup::Owned;

TEST(BattleSetupRules, TitlesAndTheQuickBattlesTargets)
{
    struct Case {
        const char* scene;
        const char* title;
        const char* subtitle;
        int first;
    };
    const Case cases[] = {
        {"TDM_mars", "Team Battle", "on mars", 15},   {"DOM_mars", "Control", "on mars", 200},
        {"PUSH_mars", "Reactor push", "on mars", 1},  {"TDM_ceres", "Team Battle", "on ceres", 15},
        {"DOM_ceres", "Control", "on ceres", 200},    {"PUSH_ceres", "Reactor push", "on ceres", 1},
        {"???", "???", "on ???", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(battle_setup::titleFor(c.scene), c.title);
        EXPECT_EQ(battle_setup::subtitleFor(c.scene), c.subtitle);
        EXPECT_EQ(battle_setup::firstTarget(c.scene), c.first);
    }
}

TEST(BattleSetupRules, EveryVariantsTargetTextAndLock)
{
    const std::string lock2 = "buy any level 2 vehicle to unlock", lock3 = "buy any level 3 vehicle to unlock";
    // One step on the set-up screen: the variant shown before, how far to move, and what is owned,
    // then the expected result. An empty canPlay means that the variant can be played; otherwise
    // it holds the reason shown to the player.
    struct Case {
        const char* scene;
        int from, change;
        Owned owned;
        int mode, target;
        const char* desc;
        std::string canPlay;
    };
    // The first number counts level 2 vehicles, the second level 3.
    const Owned none{0, 0}, tier2{1, 0}, tier3{0, 1}, both{2, 1};
    // Targets follow from the variant: 15 + 5 * mode for TDM (modes 0 to 3), 200 + 100 * mode for
    // DOM and 1 + mode for PUSH (modes 0 to 2). Mode 0 is always open, mode 1 needs a level 2
    // vehicle and the higher ones a level 3. A locked variant is still returned with its target
    // and text. The wrap is no remainder: -10 from variant 0 gives the last one, 3, where counting
    // round four variants would give 2.
    const Case cases[] = {
        {"TDM_mars", 0, 0, none, 0, 15, "destroy 15 enemies", ""},
        {"TDM_mars", 0, 1, none, 1, 20, "destroy 20 enemies", lock2},
        {"TDM_mars", 1, 1, none, 2, 25, "destroy 25 enemies", lock3},
        {"TDM_mars", 2, 1, none, 3, 30, "destroy 30 enemies", lock3},
        // Both ends wrap: "<" at the first variant gives the last one, ">" at the last the first.
        {"TDM_mars", 0, -1, both, 3, 30, "destroy 30 enemies", ""},
        {"TDM_mars", 3, 1, none, 0, 15, "destroy 15 enemies", ""},
        {"TDM_ceres", 0, -10, none, 3, 30, "destroy 30 enemies", lock3},
        {"PUSH_mars", 0, 0, none, 0, 1, "time limit: 5:00", ""},
        {"PUSH_mars", 0, 1, tier2, 1, 2, "time limit: 10:00", ""},
        {"PUSH_ceres", 1, 1, tier2, 2, 3, "time limit: 15:00", lock3},
        {"PUSH_ceres", 2, 1, none, 0, 1, "time limit: 5:00", ""},
        {"DOM_mars", 0, 0, none, 0, 200, "2 vs 2, and a target score of 200", ""},
        {"DOM_mars", 0, 1, both, 1, 300, "3 vs 3, and a target score of 300", ""},
        {"DOM_ceres", 1, 1, both, 2, 400, "4 vs 4, and a target score of 400", ""},
        {"DOM_ceres", 0, -1, none, 2, 400, "4 vs 4, and a target score of 400", lock3},
        // A premium tier-3 vehicle opens the tier-3 variants but not the tier-2 one.
        {"TDM_mars", 1, 1, tier3, 2, 25, "destroy 25 enemies", ""},
        {"TDM_mars", 0, 1, tier3, 1, 20, "destroy 20 enemies", lock2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " from " + std::to_string(c.from) + " by " + std::to_string(c.change));
        // The -1 is the target shown before. Each scene in this table has targets of its own, so
        // it must not come back.
        const auto v = battle_setup::stepVariant(c.scene, c.from, c.change, -1, c.owned);
        EXPECT_EQ(v.mode, c.mode);
        EXPECT_EQ(v.target, c.target);
        EXPECT_EQ(v.desc, c.desc);
        EXPECT_EQ(v.canPlay, c.canPlay);
    }
}

TEST(BattleSetupRules, TheUnknownEntryKeepsItsTargetAndCannotBePlayed)
{
    // Three vehicles of both levels are owned, so the refusal cannot come from a vehicle lock.
    const auto v = battle_setup::stepVariant("???", 0, 0, 25, {3, 3});
    EXPECT_EQ(v.mode, 0);
    EXPECT_EQ(v.target, 25); // the target of the entry shown before stays
    EXPECT_EQ(v.desc, "???");
    EXPECT_EQ(v.canPlay, "comming soon");
    // The entry has a single variant, so a step leads back to 0.
    EXPECT_EQ(battle_setup::stepVariant("???", 0, 1, 25, {3, 3}).mode, 0);
}

TEST(ModRules, TheStockRisesToEightWithEitherPrice)
{
    using mods::Outcome;
    // A wallet is {triangles, hexes}. The flag picks the currency, and with it which of the two
    // buying functions is called.
    struct Case {
        bool hexes;
        int stock, wanted;
        mods::Wallet before;
        Outcome outcome;
        int stockAfter;
        mods::Wallet after;
    };
    // A mod costs 500 triangles or one hex. Three cost 1500, so 1499 buys nothing and 1500 leaves
    // 0; six onto a stock of 2 make 8 and leave 10000 - 3000 = 7000. The two currencies fail
    // differently: too few triangles do nothing, too few hexes ask for the store. In both cases
    // the stock and the wallet stay as they were.
    const Case cases[] = {
        {false, 7, 1, {500, 0}, Outcome::Bought, 8, {0, 0}},
        {false, 0, 3, {1499, 4}, Outcome::Nothing, 0, {1499, 4}},
        {false, 0, 3, {1500, 4}, Outcome::Bought, 3, {0, 4}},
        {false, 2, 6, {10000, 0}, Outcome::Bought, 8, {7000, 0}},
        {true, 0, 3, {9999, 2}, Outcome::OpenStore, 0, {9999, 2}},
        {true, 0, 3, {0, 3}, Outcome::Bought, 3, {0, 0}},
        {true, 5, 1, {0, 1}, Outcome::Bought, 6, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted) + (c.hexes ? " for hexes" : " for triangles") + " onto " +
                     std::to_string(c.stock));
        const auto p = c.hexes ? mods::buyWithHexes(c.stock, c.wanted, c.before) : mods::buyWithTris(c.stock, c.wanted, c.before);
        EXPECT_EQ(p.outcome, c.outcome);
        EXPECT_EQ(p.stock, c.stockAfter);
        // Compares the whole wallet, so a purchase that touched the other currency would fail too.
        EXPECT_EQ(p.after, c.after);
    }
    // "+" stops where one more would pass 8; "add" is gone at 8 and with nothing equipped.
    EXPECT_FALSE(mods::canWantMore(7, 1));
    // The sum counts the one to be added: 6 + 1 + 1 = 8 still fits, while 7 + 1 + 1 and 0 + 8 + 1
    // make 9.
    EXPECT_TRUE(mods::canWantMore(6, 1));
    EXPECT_FALSE(mods::canWantMore(0, 8));
    // Mods are numbered from 1 and 0 means none, so mod m has its stock in slot m - 1.
    EXPECT_TRUE(mods::showsAdd(1, {7, 0, 0, 0}));
    EXPECT_FALSE(mods::showsAdd(1, {8, 0, 0, 0}));
    EXPECT_FALSE(mods::showsAdd(0, {0, 0, 0, 0}));
    // Only the equipped mod's own slot counts: the three full ones do not hide "add" for mod 4.
    EXPECT_TRUE(mods::showsAdd(4, {8, 8, 8, 0}));
}

TEST(ModRules, NamesAndLeavingWithAnEmptyStock)
{
    // Both lists are indexed by mod number, with an empty name for 0. They differ only in the
    // capitals of "Laser" and "Shield".
    const char* bar[] = {"", "laser", "shield", "reload", "repair"};
    const char* dialog[] = {"", "Laser", "Shield", "reload", "repair"};
    for (int m = 0; m <= 4; ++m) {
        EXPECT_EQ(mods::barCaption(m), bar[m]);
        EXPECT_EQ(mods::dialogName(m), dialog[m]);
    }
    EXPECT_EQ(mods::stockLabel(3), "3/8");
    // Mod 4 has an empty slot, so it is taken off although the others hold 5 each; in the next
    // line a single one left keeps it equipped.
    EXPECT_EQ(mods::equippedAfterLeaving(4, {5, 5, 5, 0}), 0);
    EXPECT_EQ(mods::equippedAfterLeaving(4, {0, 0, 0, 1}), 4);
    EXPECT_EQ(mods::equippedAfterLeaving(0, {0, 0, 0, 0}), 0);
}

TEST(SkinRules, UnlockRulesAndTheirTexts)
{
    // The progress holds, in order, wins in the red team, wins in the blue team, level 5 vehicles
    // and premium vehicles.
    struct Case {
        int skin;
        skins::Progress p;
        std::string lock;
    };
    // The text names what is still missing: skin 2 needs 50 red wins, so 10 leave 40. Each skin
    // looks at one count only, which is why 50 red wins still leave skin 3 all its 10 blue wins
    // short. At exactly the needed number the lock text is empty.
    const Case cases[] = {
        {0, {}, ""},
        {1, {7, 0, 0, 0}, "win 3 more games in red team to unlock"},
        {1, {10, 0, 0, 0}, ""},
        {2, {10, 0, 0, 0}, "win 40 more games in red team to unlock"},
        {2, {50, 0, 0, 0}, ""},
        {3, {50, 0, 0, 0}, "win 10 more games in blue team to unlock"},
        {3, {0, 10, 0, 0}, ""},
        {4, {0, 49, 0, 0}, "win 1 more games in blue team to unlock"},
        {5, {}, "buy a level 5 vehicle to unlock"},
        {5, {0, 0, 1, 0}, ""},
        {6, {0, 0, 1, 0}, "buy 3 more level 5 vehicles to unlock"},
        {6, {0, 0, 4, 0}, ""},
        {7, {0, 0, 0, 2}, "buy 1 more premium vehicles to unlock"},
        {7, {0, 0, 0, 0}, "buy 3 more premium vehicles to unlock"},
        {7, {0, 0, 0, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(skins::caption(c.skin));
        EXPECT_EQ(skins::lockText(c.skin, c.p), c.lock);
    }
    // Listed by skin number and read up to skins::kCount, so a new skin needs its caption added
    // here, or the loop would read past the end.
    const char* captions[] = {"gray", "desert", "mud", "l. blue", "d. blue", "green", "monstr", "gold"};
    for (int s = 0; s < skins::kCount; ++s) EXPECT_EQ(skins::caption(s), captions[s]);
}

TEST(SkinRules, ApplyingCostsOneHexAndOnlyAChangeIsOffered)
{
    const skins::Progress sevenRedWins{7, 0, 0, 0};
    // The arguments are the skin tried, the skin worn and the progress. The same skin twice offers
    // nothing, even though skin 3 would be locked with no blue wins: the comparison comes before
    // the lock.
    EXPECT_EQ(skins::offerFor(3, 3, sevenRedWins), skins::Offer::Nothing);
    EXPECT_EQ(skins::offerFor(1, 0, sevenRedWins), skins::Offer::Locked);
    EXPECT_EQ(skins::offerFor(0, 1, sevenRedWins), skins::Offer::Apply);
    EXPECT_EQ(skins::offerFor(1, 0, {10, 0, 0, 0}), skins::Offer::Apply);
    EXPECT_FALSE(skins::applyForOne(0).paid);
    // With no hexes the count stays at 0 and does not go negative.
    EXPECT_EQ(skins::applyForOne(0).hexes, 0);
    EXPECT_TRUE(skins::applyForOne(1).paid);
    EXPECT_EQ(skins::applyForOne(1).hexes, 0);
    EXPECT_EQ(skins::applyForOne(12).hexes, 11);
}
