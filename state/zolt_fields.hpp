#pragma once
// Every field of Zolt by name, as text, so automation scripts can check the game state.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// All fields in declaration order: booleans "true"/"false", floats in their shortest exact form,
// arrays and object lists comma-separated, object references by name ("" for none).
std::vector<std::pair<std::string, std::string>> zoltFieldTexts();
// One field's text, or nothing for a name Zolt does not have, so a script can report the typo.
std::optional<std::string> zoltFieldText(std::string_view name);
