/*
 * Replaces stored settings that are out of range: team, skin, mod and vehicle fall back to a fixed
 * value, while difficulty moves to the nearest level, so 9 becomes 2 and -3 becomes 0.
 */
#include "state/battle_values.hpp"

#include <algorithm>

#include "state/zolt.hpp"

int battleTeam(int storedTeam) { return storedTeam == 2 ? 2 : 1; }

int battleSkin(int storedSkin) { return storedSkin >= 0 && storedSkin <= 7 ? storedSkin : 0; }

bool isCatalogCode(const std::string& code)
{
    // Pointers keep the loop from copying the five vectors.
    for (const auto* list : {&Zolt::tier1Vehs, &Zolt::tier2Vehs, &Zolt::tier3Vehs, &Zolt::tier4Vehs, &Zolt::tier5Vehs})
        if (std::find(list->begin(), list->end(), code) != list->end()) return true;
    return false;
}

std::string battleVehicle(const std::string& storedCode) { return isCatalogCode(storedCode) ? storedCode : "t1"; }

int battleDifficulty(int storedLevel) { return std::clamp(storedLevel, 0, 2); }

int battleMod(int storedKind) { return storedKind >= 1 && storedKind <= 4 ? storedKind : 0; }
