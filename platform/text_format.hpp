#pragma once
// Numbers as text for the preferences tool and the automation scripts: the shortest form
// that reads back to the same value, and strict parsing of a whole string.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Shortest text that reads back to exactly `value` ("0.3", "1", "-5"), so dumps stay readable.
std::string formatFloat(float value);
// The float of the whole text, or nothing when any character is left over or it is out of range.
std::optional<float> parseFloat(std::string_view text);
// The decimal int of the whole text, or nothing when anything is left over or it does not fit.
std::optional<int> parseInt(std::string_view text);

} // namespace engine
