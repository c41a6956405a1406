/*
 * Derives everything from the scene's name: its prefix gives the mode, its ending the place.
 * Targets and descriptions are computed from the mode and a variant number counted from 0, and
 * nothing is stored between calls. stepVariant joins these parts and adds the lock text.
 */
#include "menus/battle_setup_rules.hpp"

namespace battle_setup {

namespace {

enum class Mode { TDM, PUSH, DOM, Unknown };

Mode modeOf(const std::string& scene)
{
    if (scene.starts_with("TDM")) return Mode::TDM;
    if (scene.starts_with("PUSH")) return Mode::PUSH;
    if (scene.starts_with("DOM")) return Mode::DOM;
    return Mode::Unknown;
}

// The highest index, not the count: TDM has variants 0 to 3, the other known modes 0 to 2.
int highestVariant(Mode m) { return m == Mode::TDM ? 3 : 2; }

int targetOf(Mode m, int variant)
{
    switch (m) {
    case Mode::TDM: return 15 + 5 * variant;   // 15, 20, 25, 30 kills
    case Mode::PUSH: return 1 + variant;       // 1, 2, 3 periods of five minutes
    case Mode::DOM: return 200 + 100 * variant; // 200, 300, 400 points, 2 to 4 a side
    default: return 0;
    }
}

std::string describe(Mode m, int variant, int target)
{
    switch (m) {
    case Mode::TDM: return "destroy " + std::to_string(target) + " enemies";
    // The target counts periods, so 2 reads as "time limit: 10:00".
    case Mode::PUSH: return "time limit: " + std::to_string(target * 5) + ":00";
    case Mode::DOM:
        return std::to_string(variant + 2) + " vs " + std::to_string(variant + 2) + ", and a target score of " +
               std::to_string(target);
    default: return "???";
    }
}

} // namespace

std::string titleFor(const std::string& scene)
{
    switch (modeOf(scene)) {
    case Mode::TDM: return "Team Battle";
    case Mode::PUSH: return "Reactor push";
    case Mode::DOM: return "Control";
    default: return "???";
    }
}

std::string subtitleFor(const std::string& scene)
{
    if (scene.ends_with("mars")) return "on mars";
    if (scene.ends_with("ceres")) return "on ceres";
    return "on ???";
}

int firstTarget(const std::string& scene)
{
    const Mode m = modeOf(scene);
    // An unknown scene gets 200, the first target of DOM.
    return m == Mode::Unknown ? targetOf(Mode::DOM, 0) : targetOf(m, 0);
}

Variant stepVariant(const std::string& scene, int mode, int change, int targetBefore, Owned owned)
{
    Variant v;
    const Mode m = modeOf(scene);
    if (m == Mode::Unknown) {
        v.mode = mode;
        v.target = targetBefore;
        v.desc = "???";
    } else {
        const int top = highestVariant(m);
        v.mode = mode + change;
        // Stepping past an end lands on the other one: in TDM, 3 + 1 gives 0 and 0 - 1 gives 3.
        if (v.mode > top) v.mode = 0;
        else if (v.mode < 0) v.mode = top;
        v.target = targetOf(m, v.mode);
        v.desc = describe(m, v.mode, v.target);
    }
    v.canPlay = v.desc == "???" ? "comming soon" : "";
    // The lock text replaces whatever was set above, even for an unknown scene. Each check looks
    // at one tier only, so owning a tier 3 vehicle does not open variant 1.
    if (v.mode == 1 && owned.tier2 == 0) v.canPlay = "buy any level 2 vehicle to unlock";
    else if (v.mode >= 2 && owned.tier3 == 0) v.canPlay = "buy any level 3 vehicle to unlock";
    return v;
}

} // namespace battle_setup
