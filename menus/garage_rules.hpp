#pragma once
// The garage's rules as plain functions: vehicle names and prices, which tree a vehicle is in,
// what the vehicle view offers for each ownership state, what a purchase costs and what it
// leaves and the quit dialog's texts. menu_main only asks.
#include <optional>
#include <string>
#include <utility>


namespace garage {

// The trees of the factory, left to right on the ground of the menu scene.
enum Tree { HoverTree = 0, TankTree = 1, PremiumTree = 2 };

// The name the player reads; a code not in the table is shown as itself.
std::string nameOfTank(const std::string& code);
// Premium vehicles are bought with hexes.
bool isPremium(const std::string& code);
// Hexes for a premium vehicle, by the tier digit at the end of its code.
int hexPrice(const std::string& code);
// Triangles for any other vehicle, by its tier.
int trisPrice(const std::string& code);
// The tree that holds a vehicle: hover codes start with "h", premium ones with "p".
int treeOf(const std::string& code);
// "hover", "tank" or "premium", for the title bar.
std::string treeName(int tree);
// The vehicle's name between double quotes, for the title bar.
std::string quotedName(const std::string& code);
// The tree after a swipe: a swipe to the right goes one tree to the left and the other way round.
int treeAfterSwipe(int tree, bool swipeRight);
// The main screen's factory button names the mod taken into battle.
std::string factoryCaption(int equippedMod);

// The quit dialog: one of four goodbyes, and its two buttons (the first one quits).
std::string quitMessage(int pick);
std::pair<std::string, std::string> quitButtons(const std::string& msg);

// What the vehicle view shows in its central place for the vehicle picked in the factory.
enum class Offer {
    Select,      // owned, not the one driven: make it the player's vehicle
    Driving,     // owned and driven: skins and a quick battle
    Locked,      // not offered yet
    BuyHexes,    // premium and offered: the hex price (too few hexes opens the store page)
    TrisShort,   // offered for triangles the player does not have: a grey price, nothing to press
    BuyTris,     // offered and affordable
};
struct OfferInput {
    std::string code;
    int ownage = 0;        // 0 locked, 1 available, 2 owned
    std::string playerVehicle;
    int tris = 0;
};
Offer offerFor(const OfferInput& in);
// The caption of the price: hexes as a number, triangles followed by room for the triangle picture.
std::string priceCaption(const std::string& code);

// Buying with the vehicle's own currency.
struct Wallet {
    int tris = 0;
    int hexes = 0;
    bool operator==(const Wallet&) const = default;
};
enum class BuyOutcome { Bought, TooFewTris, OpenStore };
struct Purchase {
    BuyOutcome outcome = BuyOutcome::Bought;
    Wallet after;          // the wallet as it stands after the press
};
Purchase buy(const std::string& code, Wallet wallet);

} // namespace garage
