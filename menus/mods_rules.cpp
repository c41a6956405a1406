/*
 * Answers questions about mod stock, prices and skin unlocking without touching stored state:
 * callers pass counts in and get back a new stock, wallet or verdict to keep themselves. Mods are
 * numbered from 1 to 4 while the inventory array starts at 0, hence the minus one at each lookup.
 * For skins, offerFor leans on lockText, where an empty string means unlocked.
 */
#include "menus/mods_rules.hpp"

namespace mods {

std::string barCaption(int mod)
{
    switch (mod) {
    case 1: return "laser";
    case 2: return "shield";
    case 3: return "reload";
    case 4: return "repair";
    default: return "";
    }
}

std::string dialogName(int mod)
{
    switch (mod) {
    case 1: return "Laser";
    case 2: return "Shield";
    case 3: return "reload";
    case 4: return "repair";
    default: return "";
    }
}

std::string stockLabel(int stock) { return std::to_string(stock) + "/" + std::to_string(kMaxStock); }

bool showsAdd(int equipped, const std::array<int, 4>& inventory)
{
    return equipped >= 1 && equipped <= 4 && inventory[size_t(equipped - 1)] < kMaxStock;
}

// Stock 5 with 2 wanted makes 7, so a third still fits; at 8 the answer turns false.
bool canWantMore(int stock, int wanted) { return wanted + stock < kMaxStock; }

Purchase buyWithTris(int stock, int wanted, Wallet w)
{
    const int price = wanted * kTrisEach;
    // Three pieces cost 1500: with 1600 triangles 100 remain, while with 1400 the stock and wallet
    // come back unchanged.
    if (w.tris < price) return {Outcome::Nothing, stock, w};
    return {Outcome::Bought, stock + wanted, {w.tris - price, w.hexes}};
}

Purchase buyWithHexes(int stock, int wanted, Wallet w)
{
    const int price = wanted * kHexesEach;
    if (w.hexes < price) return {Outcome::OpenStore, stock, w};
    return {Outcome::Bought, stock + wanted, {w.tris, w.hexes - price}};
}

int equippedAfterLeaving(int equipped, const std::array<int, 4>& inventory)
{
    // The range check must come first, since it guards the index when no mod is equipped.
    if (equipped >= 1 && equipped <= 4 && inventory[size_t(equipped - 1)] == 0) return 0;
    return equipped;
}

} // namespace mods

namespace skins {

std::string caption(int skin)
{
    static const char* const names[kCount] = {"gray", "desert", "mud", "l. blue", "d. blue", "green", "monstr", "gold"};
    return skin >= 0 && skin < kCount ? names[skin] : "";
}

std::string lockText(int skin, const Progress& p)
{
    auto wins = [](int needed, int have, const char* side) {
        // With 7 wins of 10 the text asks for 3 more; from 10 on it is empty, which unlocks the
        // skin.
        return have < needed ? "win " + std::to_string(needed - have) + " more games in " + side + " team to unlock"
                             : std::string();
    };
    switch (skin) {
    case 1: return wins(10, p.winsWithRed, "red");
    case 2: return wins(50, p.winsWithRed, "red");
    case 3: return wins(10, p.winsWithBlu, "blue");
    case 4: return wins(50, p.winsWithBlu, "blue");
    case 5: return p.tier5Owned < 1 ? "buy a level 5 vehicle to unlock" : "";
    case 6: return p.tier5Owned < 4 ? "buy " + std::to_string(4 - p.tier5Owned) + " more level 5 vehicles to unlock" : "";
    case 7: return p.premsOwned <= 2 ? "buy " + std::to_string(3 - p.premsOwned) + " more premium vehicles to unlock" : "";
    default: return "";
    }
}

Offer offerFor(int chosen, int paidFor, const Progress& p)
{
    // This comes before the lock test, so the skin already paid for shows no offer even if its
    // condition is unmet.
    if (chosen == paidFor) return Offer::Nothing;
    return lockText(chosen, p).empty() ? Offer::Apply : Offer::Locked;
}

Applied applyForOne(int hexes)
{
    if (hexes < 1) return {false, hexes};
    return {true, hexes - 1};
}

} // namespace skins
