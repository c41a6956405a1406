/*
 * Turns a drawn number into a prize and adds that prize to a purse. draw picks the number, kindOf
 * sorts it into a band, and prizeFor fills in the Prize with one more pick whatever the kind. A
 * scripted pick must therefore supply two values for each draw, the number first. payout is a
 * separate step that changes only the purse and ignores prize.vehicle.
 */
#include "rewards/box_prizes.hpp"

namespace box_prizes {

Kind kindOf(int reward)
{
    if (reward >= 0 && reward <= 7) return Kind::PremiumTier2;
    if (reward == 9) return Kind::PremiumTier3;
    if (reward == 8 || (reward >= 10 && reward <= 99)) return Kind::Hexes;
    if (reward >= 100 && reward <= 449) return Kind::BigTris;
    // Takes everything from 450 up, and negative numbers too.
    return Kind::SmallTris;
}

namespace {

// A premium vehicle of one tier, half tank and half hover; one the player has already turns into
// a big box of triangles.
void premium(Prize& p, char tier, int trisInstead, const Pick& pick, const Ownage& ownage)
{
    const char side = pick(0, 4) < 2 ? 't' : 'h';
    const std::string code = std::string("p") + side + tier;
    // Only an answer of exactly 1 grants the vehicle; any other leads to the triangles. With tier
    // '2' and a pick of 1 the code is "pt2".
    if (ownage(code) == 1) {
        p.vehicle = code;
        p.prize = code;
        p.rewardTxT = "premium vehicle! \"" + nameOf(code) + "\"";
        return;
    }
    p.numOfTris = trisInstead;
    p.prize = "big";
    p.rewardTxT = std::to_string(trisInstead);
}

std::string awesome(int ownedVehicles, const Pick& pick)
{
    static const char* const kWords[] = {"cool, ", "nice, ", "wow, "};
    // pick must leave out its upper bound, since kWords ends at index 2. Five vehicles and a pick
    // of 1 give "nice, 5".
    return kWords[pick(0, 3)] + std::to_string(ownedVehicles);
}

} // namespace

Prize prizeFor(int reward, int owned, const Pick& pick, const Ownage& ownage)
{
    Prize p;
    p.reward = reward;
    switch (kindOf(reward)) {
    case Kind::PremiumTier2: premium(p, '2', 666, pick, ownage); break;
    case Kind::PremiumTier3: premium(p, '3', 1337, pick, ownage); break;
    case Kind::Hexes:
        p.numOfTris = 1;
        p.prize = "1";
        p.rewardTxT = awesome(owned, pick);
        break;
    case Kind::BigTris:
        p.numOfTris = pick(1500, 3001);
        p.prize = "big";
        p.rewardTxT = std::to_string(p.numOfTris);
        break;
    case Kind::SmallTris:
        p.numOfTris = pick(837, 1500);
        p.prize = "small";
        p.rewardTxT = std::to_string(p.numOfTris);
        break;
    }
    return p;
}

Prize draw(int owned, const Pick& pick, const Ownage& ownage)
{
    return prizeFor(pick(0, drawRange(owned)), owned, pick, ownage);
}

std::string nameOf(const std::string& code)
{
    if (code == "pt2") return "HOT P.O.D.";
    if (code == "ph2") return "LUFTMUSKEL";
    if (code == "pt3") return "DEVASTATOR";
    if (code == "ph3") return "TOWER OFFENSE";
    return code;
}

Purse payout(const Prize& prize, Purse purse, int ownedNow)
{
    // A count of exactly 1 is the mark prizeFor sets for hexes, not one triangle: with ownedNow at
    // 7 the purse gains 7 hexes. Zero or less pays nothing.
    if (prize.numOfTris == 1) purse.hexes += ownedNow;
    else if (prize.numOfTris > 1) purse.tris += prize.numOfTris;
    return purse;
}

} // namespace box_prizes
