// Saving and loading the progress snapshot (its keys stand in the field table of
// zolt_fields.cpp), and the ownership operations that the garage and the reward box use on the
// catalog.
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"
#include "state/zolt_fields.hpp"

#include <charconv>
#include <span>
#include <system_error>

namespace {

// Ties a tier's codes to its states by index: states[i] belongs to codes[i]. The span views Zolt's
// own array, so a write through it changes the game state.
struct TierOwnership {
    const std::vector<std::string>* codes;
    std::span<int> states;
};

// Tiers 2..5 only: the starting vehicles can never change state.
std::array<TierOwnership, 4> changeableTiers() {
    return {{{&Zolt::tier2Vehs, Zolt::player_tier2Owned},
             {&Zolt::tier3Vehs, Zolt::player_tier3Owned},
             {&Zolt::tier4Vehs, Zolt::player_tier4Owned},
             {&Zolt::tier5Vehs, Zolt::player_tier5Owned}}};
}

} // namespace

int Zolt::getOwnageForTank(const std::string& code) {
    const TierOwnership all[] = {{&tier1Vehs, player_tier1Owned},
                                 {&tier2Vehs, player_tier2Owned},
                                 {&tier3Vehs, player_tier3Owned},
                                 {&tier4Vehs, player_tier4Owned},
                                 {&tier5Vehs, player_tier5Owned}};
    // The double bound stops at the shorter of list and array, so the index stays in range for
    // both.
    for (const TierOwnership& tier : all)
        for (size_t i = 0; i < tier.codes->size() && i < tier.states.size(); ++i)
            if ((*tier.codes)[i] == code) return tier.states[i];
    return 0;
}

void Zolt::setOwnageForTank(const std::string& code, int state) {
    for (const TierOwnership& tier : changeableTiers())
        for (size_t i = 0; i < tier.codes->size() && i < tier.states.size(); ++i)
            if ((*tier.codes)[i] == code) tier.states[i] = state;
}

// Buying "hn2" sets it to 2, splits the code into "hn" and 2, and raises "hn3" from locked to
// available.
void Zolt::purchaseVehicle(const std::string& code) {
    setOwnageForTank(code, 2);
    if (code.empty() || code[0] == 'p' || code.size() < 3) return; // premium vehicles open nothing
    const std::string line = code.substr(0, 2);
    int tier = 0;
    const char* first = code.data() + 2;
    const char* last = code.data() + code.size();
    auto [end, ec] = std::from_chars(first, last, tier);
    if (ec != std::errc() || end != last) return;
    if (tier <= 4) {
        const std::string next = line + std::to_string(tier + 1);
        // Only a locked vehicle is raised, so one already owned isn't set back to 1. A code
        // outside the catalog also reads as 0, but setOwnageForTank ignores it.
        if (getOwnageForTank(next) == 0) setOwnageForTank(next, 1);
    }
    // The catalog has no "td3" that could open "td4", so buying either of these two tier 4
    // vehicles does it.
    if ((code == "tn4" || code == "ts4") && getOwnageForTank("td4") == 0) setOwnageForTank("td4", 1);
}

void Zolt::saveALLtheThings() {
    engine::PrefsStore& store = engine::prefs();
    zolt_fields::saveAll(store);
    store.flush();
}

// Absent keys overwrite too: after loading an empty store tris_current is 0, not its declared
// 4000.
void Zolt::loadALLtheThings() { zolt_fields::loadAll(engine::prefs()); }
