#pragma once
// The battle set-up's rules as plain functions: what the title bar says for a scene, the quick
// battle's target, and the variants of each mode with the targets they write, their
// descriptions and what locks them. menu_main only asks.
#include <string>

namespace battle_setup {

// "Team Battle", "Control", "Reactor push" by the scene's mode, "???" for anything else.
std::string titleFor(const std::string& scene);
// "on mars", "on ceres", "on ???".
std::string subtitleFor(const std::string& scene);
// The target of a mode's first variant: what the quick battle starts with.
int firstTarget(const std::string& scene);

// How many vehicles of the tiers that open the higher variants the player owns (premium included).
struct Owned {
    int tier2 = 0;
    int tier3 = 0;
};

// A mode variant as the screen shows it.
struct Variant {
    int mode = 0;         // the variant now in force
    int target = 0;       // what it writes into the battle's target score
    std::string desc;     // the line under the map picture
    std::string canPlay;  // "" when it may start, else what stands in place of "BATTLE"
};

// One step of the variant arrows by `change` from `mode`, wrapping at both ends. A scene of no
// known mode keeps its variant and the target it had, and cannot be played yet.
Variant stepVariant(const std::string& scene, int mode, int change, int targetBefore, Owned owned);

} // namespace battle_setup
