#pragma once
// Who fought in a battle and how each fared: the line-up by team and vehicle code, with the kills
// and deaths of each. The match manager keeps one; spawning and vehicle deaths fill it, and tools
// (the balance simulator, scripts) read it. A plain value, so its rules test without a scene.
#include <string>
#include <vector>

// One kind of fighter: the vehicles of one code on one team, the player's own apart from the bots.
struct TallyEntry {
    int team = 1;
    std::string code;
    bool player = false;
    int vehicles = 0; // how many of them the battle started with
    int kills = 0;    // enemies destroyed by their shots
    int deaths = 0;   // times one of them was destroyed, by any cause
    bool operator==(const TallyEntry&) const = default;
};

// Names a vehicle by what the tally counts it under.
struct TallyKey {
    int team = 0; // 0: no vehicle (a kill volume, the map)
    std::string code;
    bool player = false;
};

struct BattleTally {
    std::vector<TallyEntry> entries; // in the order the fighters first appeared

    // A vehicle of the starting line-up.
    void joined(const TallyKey& who);
    // A vehicle was destroyed; the killer is credited when it is a vehicle of the other team (a
    // kill volume, a fall or a shot from its own side credits nobody).
    void died(const TallyKey& victim, const TallyKey& killer);

    // The entry for a fighter; made with no vehicles when it was not in the line-up.
    TallyEntry& entry(const TallyKey& who);
};
