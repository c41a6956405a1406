// The progress file's own code: the keys of the saved snapshot, and the ownership operations
// that the garage and the reward box use on the catalog.
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"

#include <charconv>
#include <span>
#include <system_error>

namespace {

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

void saveArray(engine::PrefsStore& store, const std::string& prefix, std::span<const int> values) {
    for (size_t i = 0; i < values.size(); ++i) store.setInt(prefix + std::to_string(i), values[i]);
}

void loadArray(const engine::PrefsStore& store, const std::string& prefix, std::span<int> values) {
    for (size_t i = 0; i < values.size(); ++i) values[i] = store.getInt(prefix + std::to_string(i));
}

} // namespace

int Zolt::getOwnageForTank(const std::string& code) {
    const TierOwnership all[] = {{&tier1Vehs, player_tier1Owned},
                                 {&tier2Vehs, player_tier2Owned},
                                 {&tier3Vehs, player_tier3Owned},
                                 {&tier4Vehs, player_tier4Owned},
                                 {&tier5Vehs, player_tier5Owned}};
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
        if (getOwnageForTank(next) == 0) setOwnageForTank(next, 1);
    }
    if ((code == "tn4" || code == "ts4") && getOwnageForTank("td4") == 0) setOwnageForTank("td4", 1);
}

void Zolt::saveALLtheThings() {
    engine::PrefsStore& store = engine::prefs();
    store.setInt("playerTeam", playerTeam);
    store.setString("playerVehicle", playerVehicle);
    saveArray(store, "playerSpecialInventory_", playerSpecialInventory);
    store.setInt("playerSpecialEquipped", playerSpecialEquipped);
    store.setInt("tris_current", tris_current);
    store.setInt("hexes_current", hexes_current);
    saveArray(store, "player_tier2Owned", player_tier2Owned);
    saveArray(store, "player_tier3Owned", player_tier3Owned);
    saveArray(store, "player_tier4Owned", player_tier4Owned);
    saveArray(store, "player_tier5Owned", player_tier5Owned);
    store.setInt("playerSkin", playerSkin);
    store.setInt("winsWithRed", winsWithRed);
    store.setInt("winsWithBlu", winsWithBlu);
    store.setInt("volMus", volMus ? 1 : 0);
    store.setInt("camShake", camShake ? 1 : 0);
    store.setFloat("controllerAlpha", controllerAlpha);
    store.setFloat("controllerSize", controllerSize);
    store.setInt("game_dif_counter", game_dif_counter);
    store.setInt("game_diff", game_diff);
    store.setString("nextFreeReward", nextFreeReward);
    store.flush();
}

void Zolt::loadALLtheThings() {
    const engine::PrefsStore& store = engine::prefs();
    playerTeam = store.getInt("playerTeam");
    playerVehicle = store.getString("playerVehicle");
    loadArray(store, "playerSpecialInventory_", playerSpecialInventory);
    playerSpecialEquipped = store.getInt("playerSpecialEquipped");
    tris_current = store.getInt("tris_current");
    hexes_current = store.getInt("hexes_current");
    loadArray(store, "player_tier2Owned", player_tier2Owned);
    loadArray(store, "player_tier3Owned", player_tier3Owned);
    loadArray(store, "player_tier4Owned", player_tier4Owned);
    loadArray(store, "player_tier5Owned", player_tier5Owned);
    // "px5" is always on offer: a stored 0, or no key at all, loads as available.
    if (store.getInt("player_tier5Owned5") == 0) player_tier5Owned[5] = 1;
    playerSkin = store.getInt("playerSkin");
    winsWithRed = store.getInt("winsWithRed");
    winsWithBlu = store.getInt("winsWithBlu");
    volMus = store.getInt("volMus") == 1;
    camShake = store.getInt("camShake") == 1;
    controllerAlpha = store.getFloat("controllerAlpha");
    controllerSize = store.getFloat("controllerSize");
    game_dif_counter = store.getInt("game_dif_counter");
    game_diff = store.getInt("game_diff");
    nextFreeReward = store.getString("nextFreeReward");
}
