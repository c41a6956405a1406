#include "state/zolt.hpp"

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
    for (const char* code : {"pt2", "ph2", "pt3", "ph3", "pt4", "ph4"})
        if (getOwnageForTank(code) == 2) ++owned;
    return owned;
}

void Zolt::playerRewarded(int amount) { playerReward += amount; }

void Zolt::adjustDif() {
    if (game_dif_counter <= -6) {
        if (game_diff > 0) --game_diff;
        game_dif_counter = 0;
    } else if (game_dif_counter >= 1 && game_diff == 0) {
        game_diff = 1;
        game_dif_counter = 0;
    } else if (game_dif_counter >= 5 && game_diff == 1) {
        game_diff = 2;
        game_dif_counter = -2;
    } else if (game_dif_counter >= 1 && game_diff == 2) {
        game_dif_counter = 0;
    }
}

void Zolt::resetToDefaults() {
    playerTeam = 1;
    playerVehicle = "";
    playerSpecialInventory = {0, 0, 0, 0};
    playerSpecialEquipped = 0;
    tris_current = 4000;
    hexes_current = 2;
    player_tier1Owned = {2, 2};
    player_tier2Owned = {1, 1, 1, 1, 1, 1};
    player_tier3Owned = {0, 0, 0, 0, 1, 1};
    player_tier4Owned = {0, 0, 0, 0, 0, 1, 1};
    player_tier5Owned = {0, 0, 0, 0, 0, 1};
    playerSkin = 0;
    winsWithRed = 0;
    winsWithBlu = 0;
    tank_rotSpeed = 7.0f;
    tank_movSpeed = 20.0f;
    tank_reloadTime = 3.0f;
    tank_prices = {1000, 6000, 30000, 125000, 250000};
    tier1Vehs = {"t1", "h1"};
    tier2Vehs = {"tn2", "ts2", "hs2", "hn2", "pt2", "ph2"};
    tier3Vehs = {"tn3", "ts3", "hs3", "hn3", "pt3", "ph3"};
    tier4Vehs = {"tn4", "ts4", "td4", "hs4", "hn4", "pt4", "ph4"};
    tier5Vehs = {"tn5", "ts5", "td5", "hs5", "hn5", "px5"};
    InputLeft = 0;
    InputRight = 0;
    InputFire = false;
    InputSpecial = false;
    InputPause = false;
    inSpecialNum = 0.0f;
    inFireNum = 0.0f;
    InputShowPause = true;
    InputShowSpecial = true;
    InputShowFire = false;
    InputCanMove = true;
    gameScoreTarget = 2;
    playerReward = 0;
    aiNodes.clear();
    spawnersTeam1.clear();
    spawnersTeam2.clear();
    activePlayerVehicle = {};
    AISkin1 = 0;
    AISkin2 = 0;
    isPlayerAlive = false;
    game_dif_counter = -5;
    game_diff = 1;
    timeToSpawn = 8.0f;
    timeToRespawn = 5.0f;
    volMus = true;
    camShake = true;
    controllerAlpha = 1.0f;
    controllerSize = 0.3f;
    nextFreeReward = "";
}
