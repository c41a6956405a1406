/*
 * Reads tiers and ownership counts off Zolt's static lists, and steps the difficulty from the
 * running win and loss counter. Counts take in only state 2, so a vehicle that is merely available
 * is left out.
 */
#include "state/zolt.hpp"

#include "state/zolt_fields.hpp"

#include <algorithm>
#include <span>

namespace {

bool holds(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

int countOwned(std::span<const int> states) {
    return static_cast<int>(std::count(states.begin(), states.end(), 2));
}

} // namespace

int Zolt::getTierForTank(const std::string& code) {
    if (holds(tier1Vehs, code)) return 1;
    if (holds(tier2Vehs, code)) return 2;
    if (holds(tier3Vehs, code)) return 3;
    if (holds(tier4Vehs, code)) return 4;
    return 5;
}

int Zolt::CountOfTanksOwned() {
    return 2 + countOwned(player_tier2Owned) + countOwned(player_tier3Owned) + countOwned(player_tier4Owned) +
           countOwned(player_tier5Owned);
}

int Zolt::getNumOfTierXOwned(int tier) {
    switch (tier) {
    case 2: return countOwned(player_tier2Owned);
    case 3: return countOwned(player_tier3Owned);
    case 4: return countOwned(player_tier4Owned);
    case 5: return countOwned(player_tier5Owned);
    default: return 0;
    }
}

int Zolt::getNumOfPremsOwned() {
    int owned = 0;
    // "px5" isn't in this list, so owning it adds nothing to the count.
    for (const char* code : {"pt2", "ph2", "pt3", "ph3", "pt4", "ph4"})
        if (getOwnageForTank(code) == 2) ++owned;
    return owned;
}

void Zolt::playerRewarded(int amount) { playerReward += amount; }

void Zolt::adjustDif() {
    // Six net losses from 0 drop a level; at level 0 only the counter restarts.
    if (game_dif_counter <= -6) {
        if (game_diff > 0) --game_diff;
        game_dif_counter = 0;
    } else if (game_dif_counter >= 1 && game_diff == 0) {
        game_diff = 1;
        game_dif_counter = 0;
    } else if (game_dif_counter >= 5 && game_diff == 1) {
        game_diff = 2;
        // Starting at -2 makes level 2 quicker to lose: four net losses reach -6, against six from
        // 0.
        game_dif_counter = -2;
    } else if (game_dif_counter >= 1 && game_diff == 2) {
        // Going back to 0 keeps wins at the top level from piling up, so even after a long winning
        // run six net losses bring the drop.
        game_dif_counter = 0;
    }
}

void Zolt::resetToDefaults() { zolt_fields::resetAll(); }
