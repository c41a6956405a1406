/*
 * Turns numbers into text and back with the standard to_chars and from_chars, which ignore the
 * locale, so the decimal sign is a point everywhere. Parsing accepts a string only as a whole:
 * spaces, trailing characters and out-of-range values give nullopt.
 */
#include "platform/text_format.hpp"

#include <charconv>
#include <system_error>

namespace engine {

namespace {

// Allows one leading '+', which from_chars does not, but never "+-5".
bool skipPlus(const char*& first, const char* last) {
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+')) return false;
    }
    // False for an empty string or a lone "+", as no digits are left.
    return first != last;
}

} // namespace

// Writes the shortest text that parses back to the same float, so 0.1f gives "0.1".
std::string formatFloat(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer, end);
}

std::optional<float> parseFloat(std::string_view text) {
    float value = 0.0f;
    const char* first = text.data();
    const char* last = first + text.size();
    if (!skipPlus(first, last)) return std::nullopt;
    // The general format takes "1e3" as well as "1000", and also "inf" and "nan".
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (!skipPlus(first, last)) return std::nullopt;
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // For "1.5" the parse stops at the point, so end falls short of last and the text is refused,
    // not cut to 1.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

} // namespace engine
