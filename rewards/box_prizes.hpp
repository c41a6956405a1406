#pragma once
// What the random reward box holds: the draw of one prize from the number of vehicles the player
// owns, its texts, and what it pays. The more vehicles owned, the smaller the range drawn from,
// and so the better the odds of the rare prizes, whose numbers stay fixed at the bottom of it.
#include <functional>
#include <string>

namespace box_prizes {

// The range a box's number is drawn from: 0 .. this − 1.
inline int drawRange(int ownedVehicles) { return 1000 - 20 * ownedVehicles; }

// The kinds of prize, by the number drawn.
enum class Kind { PremiumTier2, PremiumTier3, Hexes, BigTris, SmallTris };
Kind kindOf(int reward);

struct Prize {
    int reward = 0;        // the number drawn
    int numOfTris = 0;     // 0 a premium vehicle, 1 hexes, above 1 that many triangles
    std::string prize;     // what the box shows: a vehicle code, "1" for hexes, "big" or "small"
    std::string rewardTxT; // the result text
    std::string vehicle;   // the premium vehicle won, to be owned from now on; "" for none
    bool operator==(const Prize&) const = default;
};

// A whole number in [a, b), as the rewards' random stream gives it.
using Pick = std::function<int(int a, int b)>;
// The ownership state (1 available, 2 owned) of a vehicle code.
using Ownage = std::function<int(const std::string& code)>;

// The prize of a drawn number; pick supplies the further draws (the vehicle's side, the number of
// triangles, the word of the hex text).
Prize prizeFor(int reward, int ownedVehicles, const Pick& pick, const Ownage& ownage);
// Draws the number too.
Prize draw(int ownedVehicles, const Pick& pick, const Ownage& ownage);

// The name a premium vehicle is shown by; any other code as itself.
std::string nameOf(const std::string& code);

// What opening the box adds to the purse: hexes pay the vehicles owned at that moment.
struct Purse {
    int tris = 0, hexes = 0;
    bool operator==(const Purse&) const = default;
};
Purse payout(const Prize& prize, Purse purse, int ownedNow);

} // namespace box_prizes
