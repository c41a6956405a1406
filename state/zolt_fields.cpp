// The one table of Zolt's fields. Each field is written down once, in declaration order, with
// how it is kept: the dump reads it by name, resetToDefaults puts back the value it is declared
// with, and the saved ones give their key in the progress file. Adding a field is one row.
#include "state/zolt_fields.hpp"

#include "platform/object_handle.hpp"
#include "platform/prefs_store.hpp"
#include "platform/text_format.hpp"
#include "platform/utf8_text.hpp"
#include "state/zolt.hpp"

#include <array>
#include <type_traits>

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

// --- how a saved field is stored: its type decides ---------------------------------------
// An int, a float or a text is one key of that type. A switch is an int key, written 1 or 0
// and on only when it holds exactly 1. An int array is one int key per element: the prefix
// followed by the index in decimal. Absent keys read as 0, 0.0 or "".

void store(engine::PrefsStore& s, const std::string& key, int v) { s.setInt(key, v); }
void store(engine::PrefsStore& s, const std::string& key, float v) { s.setFloat(key, v); }
void store(engine::PrefsStore& s, const std::string& key, bool v) { s.setInt(key, v ? 1 : 0); }
void store(engine::PrefsStore& s, const std::string& key, const std::string& v) { s.setString(key, v); }
template <size_t N>
void store(engine::PrefsStore& s, const std::string& prefix, const std::array<int, N>& v) {
    for (size_t i = 0; i < N; ++i) s.setInt(prefix + std::to_string(i), v[i]);
}

void fetch(const engine::PrefsStore& s, const std::string& key, int& v) { v = s.getInt(key); }
void fetch(const engine::PrefsStore& s, const std::string& key, float& v) { v = s.getFloat(key); }
void fetch(const engine::PrefsStore& s, const std::string& key, bool& v) { v = s.getInt(key) == 1; }
void fetch(const engine::PrefsStore& s, const std::string& key, std::string& v) { v = s.getString(key); }
template <size_t N>
void fetch(const engine::PrefsStore& s, const std::string& prefix, std::array<int, N>& v) {
    for (size_t i = 0; i < N; ++i) v[i] = s.getInt(prefix + std::to_string(i));
}

// --- the rows ------------------------------------------------------------------------------

struct Field {
    const char* name;
    std::string (*read)();
    void (*reset)();
    // The fields of the saved snapshot only: the key (an array's prefix), and how it goes and
    // comes back.
    const char* key = nullptr;
    void (*save)(engine::PrefsStore&, const char* key) = nullptr;
    void (*load)(const engine::PrefsStore&, const char* key) = nullptr;
    void (*afterLoad)() = nullptr; // mends a value just read
};

template <auto& Member>
std::string readField() { return text(Member); }

// The value the field is declared with, copied the first time it is asked for, which is at
// start-up at the latest (see kDefaultsTaken), before anything can have changed it.
template <auto& Member>
const std::remove_cvref_t<decltype(Member)>& declaredValue() {
    static const std::remove_cvref_t<decltype(Member)> value = Member;
    return value;
}

template <auto& Member>
void resetField() { Member = declaredValue<Member>(); }

template <auto& Member>
void saveField(engine::PrefsStore& s, const char* key) { store(s, key, Member); }

template <auto& Member>
void loadField(const engine::PrefsStore& s, const char* key) { fetch(s, key, Member); }

// A field rebuilt each run or each battle.
template <auto& Member>
constexpr Field kept(const char* name) { return {name, &readField<Member>, &resetField<Member>}; }

// A field of the saved snapshot, under `key`.
template <auto& Member>
constexpr Field saved(const char* name, const char* key, void (*afterLoad)() = nullptr) {
    return {name, &readField<Member>, &resetField<Member>, key, &saveField<Member>, &loadField<Member>, afterLoad};
}

// "px5" is always on offer: a stored 0, or no key at all, loads as available.
void offerPx5() {
    if (Zolt::player_tier5Owned.back() == 0) Zolt::player_tier5Owned.back() = 1;
}

#define ZOLT_FIELD(name) kept<Zolt::name>(#name)
#define ZOLT_SAVED(name, key, ...) saved<Zolt::name>(#name, key __VA_OPT__(, ) __VA_ARGS__)

// Declaration order of Zolt. The keys are the progress file's format: stores already on the
// players' devices must keep loading, so a key is never renamed or reused.
constexpr Field kFields[] = {
    ZOLT_SAVED(playerTeam, "playerTeam"),
    ZOLT_SAVED(playerVehicle, "playerVehicle"),
    ZOLT_SAVED(playerSpecialInventory, "playerSpecialInventory_"),
    ZOLT_SAVED(playerSpecialEquipped, "playerSpecialEquipped"),
    ZOLT_SAVED(tris_current, "tris_current"),
    ZOLT_SAVED(hexes_current, "hexes_current"),
    ZOLT_FIELD(player_tier1Owned), // never saved: both starting vehicles are owned in every run
    ZOLT_SAVED(player_tier2Owned, "player_tier2Owned"),
    ZOLT_SAVED(player_tier3Owned, "player_tier3Owned"),
    ZOLT_SAVED(player_tier4Owned, "player_tier4Owned"),
    ZOLT_SAVED(player_tier5Owned, "player_tier5Owned", offerPx5),
    ZOLT_SAVED(playerSkin, "playerSkin"),
    ZOLT_SAVED(winsWithRed, "winsWithRed"),
    ZOLT_SAVED(winsWithBlu, "winsWithBlu"),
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
    ZOLT_SAVED(game_dif_counter, "game_dif_counter"),
    ZOLT_SAVED(game_diff, "game_diff"),
    ZOLT_FIELD(timeToSpawn),
    ZOLT_FIELD(timeToRespawn),
    ZOLT_SAVED(volMus, "volMus"),
    ZOLT_SAVED(camShake, "camShake"),
    ZOLT_SAVED(controllerAlpha, "controllerAlpha"),
    ZOLT_SAVED(controllerSize, "controllerSize"),
    ZOLT_SAVED(nextFreeReward, "nextFreeReward"),
};

#undef ZOLT_SAVED
#undef ZOLT_FIELD

// Runs during start-up, after every field of Zolt has its declared value (they are defined
// before this line in this file), so each declared value is copied before anything changes it.
[[maybe_unused]] const bool kDefaultsTaken = (zolt_fields::resetAll(), true);

} // namespace

std::vector<std::pair<std::string, std::string>> zoltFieldTexts() {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(std::size(kFields));
    // A text from the progress file may hold any bytes; the dump goes out as JSON.
    for (const Field& f : kFields) out.emplace_back(f.name, engine::validUtf8(f.read()));
    return out;
}

std::optional<std::string> zoltFieldText(std::string_view name) {
    for (const Field& f : kFields)
        if (name == f.name) return engine::validUtf8(f.read());
    return std::nullopt;
}

namespace zolt_fields {

void resetAll() {
    for (const Field& f : kFields) f.reset();
}

void saveAll(engine::PrefsStore& store) {
    for (const Field& f : kFields)
        if (f.save) f.save(store, f.key);
}

void loadAll(const engine::PrefsStore& store) {
    for (const Field& f : kFields) {
        if (!f.load) continue;
        f.load(store, f.key);
        if (f.afterLoad) f.afterLoad();
    }
}

} // namespace zolt_fields
