#include "state/zolt_fields.hpp"

#include "platform/object_handle.hpp"
#include "platform/text_format.hpp"
#include "state/zolt.hpp"

#include <array>

namespace {

std::string text(int v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(float v) { return engine::formatFloat(v); }
std::string text(const std::string& v) { return v; }
std::string text(engine::ObjectHandle object) { return engine::objectName(object); }

template <typename List>
std::string joined(const List& list) {
    std::string out;
    bool first = true;
    for (const auto& item : list) {
        if (!first) out += ',';
        out += text(item);
        first = false;
    }
    return out;
}

template <size_t N>
std::string text(const std::array<int, N>& v) { return joined(v); }
std::string text(const std::vector<std::string>& v) { return joined(v); }
std::string text(const std::vector<engine::ObjectHandle>& v) { return joined(v); }

struct Field {
    const char* name;
    std::string (*read)();
};

#define ZOLT_FIELD(name) Field{#name, [] { return text(Zolt::name); }}

// Declaration order of Zolt.
const Field kFields[] = {
    ZOLT_FIELD(playerTeam),
    ZOLT_FIELD(playerVehicle),
    ZOLT_FIELD(playerSpecialInventory),
    ZOLT_FIELD(playerSpecialEquipped),
    ZOLT_FIELD(tris_current),
    ZOLT_FIELD(hexes_current),
    ZOLT_FIELD(player_tier1Owned),
    ZOLT_FIELD(player_tier2Owned),
    ZOLT_FIELD(player_tier3Owned),
    ZOLT_FIELD(player_tier4Owned),
    ZOLT_FIELD(player_tier5Owned),
    ZOLT_FIELD(playerSkin),
    ZOLT_FIELD(winsWithRed),
    ZOLT_FIELD(winsWithBlu),
    ZOLT_FIELD(tank_rotSpeed),
    ZOLT_FIELD(tank_movSpeed),
    ZOLT_FIELD(tank_reloadTime),
    ZOLT_FIELD(tank_prices),
    ZOLT_FIELD(tier1Vehs),
    ZOLT_FIELD(tier2Vehs),
    ZOLT_FIELD(tier3Vehs),
    ZOLT_FIELD(tier4Vehs),
    ZOLT_FIELD(tier5Vehs),
    ZOLT_FIELD(InputLeft),
    ZOLT_FIELD(InputRight),
    ZOLT_FIELD(InputFire),
    ZOLT_FIELD(InputSpecial),
    ZOLT_FIELD(InputPause),
    ZOLT_FIELD(inSpecialNum),
    ZOLT_FIELD(inFireNum),
    ZOLT_FIELD(InputShowPause),
    ZOLT_FIELD(InputShowSpecial),
    ZOLT_FIELD(InputShowFire),
    ZOLT_FIELD(InputCanMove),
    ZOLT_FIELD(gameScoreTarget),
    ZOLT_FIELD(playerReward),
    ZOLT_FIELD(aiNodes),
    ZOLT_FIELD(spawnersTeam1),
    ZOLT_FIELD(spawnersTeam2),
    ZOLT_FIELD(activePlayerVehicle),
    ZOLT_FIELD(AISkin1),
    ZOLT_FIELD(AISkin2),
    ZOLT_FIELD(isPlayerAlive),
    ZOLT_FIELD(game_dif_counter),
    ZOLT_FIELD(game_diff),
    ZOLT_FIELD(timeToSpawn),
    ZOLT_FIELD(timeToRespawn),
    ZOLT_FIELD(volMus),
    ZOLT_FIELD(camShake),
    ZOLT_FIELD(controllerAlpha),
    ZOLT_FIELD(controllerSize),
    ZOLT_FIELD(nextFreeReward),
};

#undef ZOLT_FIELD

} // namespace

std::vector<std::pair<std::string, std::string>> zoltFieldTexts() {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(std::size(kFields));
    for (const Field& f : kFields) out.emplace_back(f.name, f.read());
    return out;
}

std::optional<std::string> zoltFieldText(std::string_view name) {
    for (const Field& f : kFields)
        if (name == f.name) return f.read();
    return std::nullopt;
}
