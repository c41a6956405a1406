/*
 * Counts line-up, kills and deaths per fighter, finding or making each entry by linear search.
 */
#include "battle/battle_tally.hpp"

TallyEntry& BattleTally::entry(const TallyKey& who)
{
    for (auto& e : entries)
        if (e.team == who.team && e.code == who.code && e.player == who.player) return e;
    entries.push_back({who.team, who.code, who.player});
    return entries.back();
}

void BattleTally::joined(const TallyKey& who) { ++entry(who).vehicles; }

void BattleTally::died(const TallyKey& victim, const TallyKey& killer)
{
    // entry may grow the vector, so its reference is used at once and never kept.
    ++entry(victim).deaths;
    if ((killer.team == 1 || killer.team == 2) && killer.team != victim.team) ++entry(killer).kills;
}
