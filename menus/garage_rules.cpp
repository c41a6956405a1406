/*
 * Answers the garage's questions about names, prices, trees and offers from the vehicle code,
 * whose first letter tells the tree and the currency. Offers and purchases share the same price
 * functions, so the price shown is the price charged. The functions change no game state: buy
 * works on a copy of the wallet, and the caller stores the result.
 */
#include "menus/garage_rules.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "state/zolt.hpp"

namespace garage {

std::string nameOfTank(const std::string& code)
{
    static const std::map<std::string, std::string> names = {
        {"t1", "LT-1000"},      {"h1", "SLAV-1N"},        {"pt2", "HOT P.O.D."},  {"tn2", "P.O.D"},
        {"hs2", "INSECT"},      {"pt3", "DEVASTATOR"},    {"tn3", "FAT CAT"},     {"hs3", "SS.KORPIO"},
        {"pt4", "CANTANKEROUS-5"}, {"tn4", "EXC-41"},     {"hs4", "GHOST"},       {"ph2", "LUFTMUSKEL"},
        {"tn5", "EXC-41-BR"},   {"hs5", "VOID"},          {"ph3", "TOWER OFFENSE"}, {"ts2", "BIG HULL"},
        {"hn2", "ELF"},         {"ph4", "BFG-1337"},      {"ts3", "BLOCKER"},     {"hn3", "ATTACKER"},
        {"px5", "ARACHNAGEDDON"}, {"ts4", "410-TUS"},     {"hn4", "HUNTER"},      {"ts5", "STEEL WALL"},
        {"hn5", "N3D-9001"},    {"td4", "MAG-2"},         {"td5", "MAG-88"},
    };
    auto it = names.find(code);
    return it == names.end() ? code : it->second;
}

bool isPremium(const std::string& code) { return !code.empty() && code[0] == 'p'; }

// The last character alone decides: pt3 costs 30, px5 costs 75, and pt2, an empty code or an
// unlisted ending costs 10.
int hexPrice(const std::string& code)
{
    const char last = code.empty() ? '\0' : code.back();
    switch (last) {
    case '3': return 30;
    case '4': return 50;
    case '5': return 75;
    default: return 10;
    }
}

int trisPrice(const std::string& code)
{
    const int tier = Zolt::getTierForTank(code);
    // Tier 1 reads index 0. The clamp keeps a tier outside the list on a real entry, but needs at
    // least one price: std::clamp is undefined when its upper bound lies below its lower one.
    const size_t i = size_t(std::clamp(tier, 1, int(Zolt::tank_prices.size())) - 1);
    return Zolt::tank_prices[i];
}

int treeOf(const std::string& code)
{
    if (code.starts_with("h")) return HoverTree;
    if (code.starts_with("p")) return PremiumTree;
    // Takes the codes starting with t and also an empty or unknown code.
    return TankTree;
}

std::string treeName(int tree)
{
    if (tree == HoverTree) return "hover";
    if (tree == TankTree) return "tank";
    return "premium";
}

std::string quotedName(const std::string& code) { return "\"" + nameOfTank(code) + "\""; }

int treeAfterSwipe(int tree, bool swipeRight)
{
    if (swipeRight) return tree > HoverTree ? tree - 1 : tree;
    // At the outermost tree the same number comes back, which the swipe handler takes as nothing
    // to do.
    return tree < PremiumTree ? tree + 1 : tree;
}

std::string factoryCaption(int equippedMod)
{
    static const std::array<const char*, 4> mods = {"laser", "shield", "reload", "repair"};
    const std::string mod = equippedMod >= 1 && equippedMod <= 4 ? mods[size_t(equippedMod - 1)] : "-----";
    return "factory\nmod: " + mod;
}

std::string quitMessage(int pick)
{
    switch (pick) {
    case 0: return "you want to quit so soon?";
    case 1: return "are you sure you want to leave?";
    case 2: return "real life is calling isn't it?";
    default: return "thank you for playing, goodbye.";
    }
}

std::pair<std::string, std::string> quitButtons(const std::string& msg)
{
    // The closing question mark picks the pair, so only the last goodbye gets close and stay. A
    // reworded message must keep its ending.
    if (msg.ends_with("?")) return {"yes", "no"};
    return {"close", "stay"};
}

Offer offerFor(const OfferInput& in)
{
    if (in.ownage == 2) return in.code == in.playerVehicle ? Offer::Driving : Offer::Select;
    if (in.ownage != 1) return Offer::Locked;
    if (isPremium(in.code)) return Offer::BuyHexes;
    // Holding exactly the price is enough, as in buy, which refuses only when the purse is
    // smaller.
    return in.tris < trisPrice(in.code) ? Offer::TrisShort : Offer::BuyTris;
}

std::string priceCaption(const std::string& code)
{
    if (isPremium(code)) return std::to_string(hexPrice(code));
    return std::to_string(trisPrice(code)) + "     .";
}

// A refusal returns the wallet unchanged. With 60 hexes, pt4 at 50 leaves 10. Ownership is not
// checked here.
Purchase buy(const std::string& code, Wallet wallet)
{
    if (isPremium(code)) {
        const int price = hexPrice(code);
        if (wallet.hexes < price) return {BuyOutcome::OpenStore, wallet};
        wallet.hexes -= price;
        return {BuyOutcome::Bought, wallet};
    }
    const int price = trisPrice(code);
    if (wallet.tris < price) return {BuyOutcome::TooFewTris, wallet};
    wallet.tris -= price;
    return {BuyOutcome::Bought, wallet};
}

} // namespace garage
