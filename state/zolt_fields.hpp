#pragma once
// Every field of Zolt by name, as text, so automation scripts can check the game state; and the
// same table behind Zolt's defaults and its saved snapshot.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class PrefsStore;
}

// All fields in declaration order: booleans "true"/"false", floats in their shortest exact form,
// arrays and object lists comma-separated, object references by name ("" for none). Bytes that
// are not UTF-8 (a hand-edited progress file) come out as U+FFFD, so the text always fits JSON.
std::vector<std::pair<std::string, std::string>> zoltFieldTexts();
// One field's text, or nothing for a name Zolt does not have, so a script can report the typo.
std::optional<std::string> zoltFieldText(std::string_view name);

// For state/ itself: what Zolt::resetToDefaults, saveALLtheThings and loadALLtheThings do.
namespace zolt_fields {
// Puts every field back to the value it is declared with.
void resetAll();
// Writes every saved field under its key; the caller flushes.
void saveAll(engine::PrefsStore& store);
// Reads every saved field back from its key, absent keys as 0, 0.0 or "".
void loadAll(const engine::PrefsStore& store);
} // namespace zolt_fields
