/*
 * Draws and lookups that work on plain values and leave the scene alone; the caller supplies the
 * random stream. The upper bound of a range is exclusive, so range(0, n) fits as an index into n
 * entries.
 */
#include "battle/spawn_rules.hpp"

#include "platform/random.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"

std::vector<int> makeTiers(int playerTier, int spawnCount, engine::RandomStream& random)
{
    // A negative count gives an empty list; converted to size_t directly, it would become a huge
    // size.
    std::vector<int> tiers(size_t(std::max(spawnCount, 0)), playerTier);
    if (playerTier < 2) return tiers;
    // From tier 3, a draw of 1 followed by 0 gives 2. Tier 5 can become 6, which vehiclesOfTier
    // answers with the tier-5 list.
    for (int& t : tiers)
        if (random.range(0, 3) == 1) t += random.range(0, 2) == 0 ? -1 : 1;
    return tiers;
}

const std::vector<std::string>& vehiclesOfTier(int tier)
{
    switch (tier) {
    case 1: return Zolt::tier1Vehs;
    case 2: return Zolt::tier2Vehs;
    case 3: return Zolt::tier3Vehs;
    case 4: return Zolt::tier4Vehs;
    default: return Zolt::tier5Vehs;
    }
}

std::string randomBotVehicle(int tier, engine::RandomStream& random)
{
    std::vector<const std::string*> open;
    for (const auto& code : vehiclesOfTier(tier))
        if (!code.starts_with("p")) open.push_back(&code);
    if (open.empty()) return "t1";
    return *open[size_t(random.range(0, int(open.size())))];
}

int botSkin(int playerSkin, int team, int playerTeam, engine::RandomStream& random)
{
    const int skin = battleSkin(playerSkin);
    if (skin == 0) return 0;
    if (team == playerTeam) return skin;
    // Team 1 draws skin 1 or 2, team 2 draws 3 or 4.
    return team == 1 ? random.range(1, 3) : random.range(3, 5);
}

std::optional<int> pickFreeSpawn(const std::vector<bool>& isFree, engine::RandomStream& random)
{
    std::vector<int> free;
    // With {false, true, true} the list becomes {1, 2}, so a draw of 0 returns spawn index 1.
    for (size_t i = 0; i < isFree.size(); ++i)
        if (isFree[i]) free.push_back(int(i));
    if (free.empty()) return std::nullopt;
    return free[size_t(random.range(0, int(free.size())))];
}

std::string vehiclePath(std::string_view code, std::string_view model)
{
    return "prefabs/vehicle/" + std::string(code) + "/" + std::string(model);
}

std::string modelNameOf(std::string name)
{
    constexpr std::string_view clone = "(Clone)";
    for (size_t at; (at = name.find(clone)) != std::string::npos;) name.erase(at, clone.size());
    return name;
}
