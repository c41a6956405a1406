#pragma once
// The factory's mods and skins as plain functions: the mods bar and its purchase dialog (a stock
// of at most 8, paid in triangles or hexes), and which of the eight skins the player may apply
// and what applying costs. menu_main only asks.
#include <array>
#include <string>

namespace mods {

inline constexpr int kMaxStock = 8;
inline constexpr int kTrisEach = 500;
inline constexpr int kHexesEach = 1;

// The bar's captions: "laser", "shield", "reload", "repair" for mods 1 to 4.
std::string barCaption(int mod);
// The purchase dialog's name of a mod: "Laser", "Shield", "reload", "repair", "" for none.
std::string dialogName(int mod);
// "3/8".
std::string stockLabel(int stock);
// "add" shows for an equipped mod whose stock has room.
bool showsAdd(int equipped, const std::array<int, 4>& inventory);
// The dialog's "+" is a button only while one more still fits under the cap.
bool canWantMore(int stock, int wanted);

enum class Outcome { Bought, Nothing, OpenStore };
struct Wallet {
    int tris = 0;
    int hexes = 0;
    bool operator==(const Wallet&) const = default;
};
struct Purchase {
    Outcome outcome = Outcome::Nothing;
    int stock = 0;  // the stock after the press
    Wallet after;
};
// The triangle price: too few triangles and nothing happens.
Purchase buyWithTris(int stock, int wanted, Wallet w);
// The hex price: too few hexes opens the store page and changes nothing.
Purchase buyWithHexes(int stock, int wanted, Wallet w);
// Leaving the factory with an empty stock of the equipped mod takes it off.
int equippedAfterLeaving(int equipped, const std::array<int, 4>& inventory);

} // namespace mods

namespace skins {

inline constexpr int kCount = 8;

// "gray", "desert", "mud", "l. blue", "d. blue", "green", "monstr", "gold".
std::string caption(int skin);

// What the unlock rules read: battles won on each side and vehicles owned.
struct Progress {
    int winsWithRed = 0;
    int winsWithBlu = 0;
    int tier5Owned = 0;
    int premsOwned = 0;
};
// "" when the skin may be applied, else what the player still has to do.
std::string lockText(int skin, const Progress& p);

// What stands above the skin buttons.
enum class Offer { Nothing, Locked, Apply };
Offer offerFor(int chosen, int paidFor, const Progress& p);

// "apply for 1": one hex, or nothing at all without one.
struct Applied {
    bool paid = false;
    int hexes = 0; // after the press
};
Applied applyForOne(int hexes);

} // namespace skins
