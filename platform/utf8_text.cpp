/*
 * Checks UTF-8 one sequence at a time and builds two cleaned copies on top of that check.
 * utf8SequenceLength looks only at the start of its text. validUtf8 and escapedLine walk the input
 * with it, copying whole sequences and stepping a single byte where it returns 0, so both loops
 * always advance.
 */
#include "platform/utf8_text.hpp"

namespace engine {

size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The range the second byte must fall in: narrower than 80..BF after E0, ED, F0 and F4, which
    // keeps out overlong forms, surrogates and code points beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII. The bytes E2
    // 82 AC give 3, while E0 80 80 gives 0 since its second byte is below A0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // Must come before byte(1) is read, as a cut sequence may end right after its lead.
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t n = utf8SequenceLength(text);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            // Dropping only one byte keeps good text after a broken lead: E2 41 becomes U+FFFD and
            // then "A".
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

std::string escapedLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        const size_t n = utf8SequenceLength(text);
        // A backslash is doubled so that a literal \x41 in the text cannot be mistaken for an
        // escaped byte.
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (n == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High half first, so byte 1B is written as \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        }
        text.remove_prefix(1);
    }
    return out;
}

} // namespace engine
