/*
 * Runs each sample through two cleaners: validUtf8 swaps bad bytes for a replacement character,
 * and escapedLine spells them out as hex. Good multi-byte characters must pass through both
 * unchanged.
 */
#include "platform/utf8_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace std::string_literals;

TEST(Utf8Text, BadBytesAreReplacedForJsonAndEscapedForALine) {
    struct Case {
        const char* what;
        std::string in, valid, line;
    };
    // U+FFFD, the replacement character, in UTF-8. One is expected for each bad byte, so a
    // three-byte surrogate gives three.
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "tn3", "tn3", "tn3"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"Latin-1 e acute", "t\xE9t\xE9", "t" + fffd + "t" + fffd, "t\\xE9t\\xE9"},
        {"stray continuation", "\x80x", fffd + "x", "\\x80x"},
        {"overlong slash", "\xC0\xAF", fffd + fffd, "\\xC0\\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", fffd + fffd + fffd, "\\xE0\\x80\\xAF"},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd, "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, "\\xF4\\x90\\x80\\x80"},
        {"cut short at the end", "ok\xE2\x82", "ok" + fffd + fffd, "ok\\xE2\\x82"},
        {"never a lead byte", "\xFF\xFE", fffd + fffd, "\\xFF\\xFE"},
        {"controls", "a\tb\nc\rd\\e"s + '\0' + "\x1B\x7F", "a\tb\nc\rd\\e"s + '\0' + "\x1B\x7F",
         "a\\tb\\nc\\rd\\\\e\\x00\\x1B\\x7F"},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the strings themselves may be unprintable.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::validUtf8(c.in), c.valid);
        // Control characters are escaped here though validUtf8 keeps them, and a backslash is
        // doubled so that a typed \x80 can't be mistaken for an escaped byte.
        EXPECT_EQ(engine::escapedLine(c.in), c.line);
        // What the automation dump does with a field's text.
        EXPECT_NO_THROW(nlohmann::json(engine::validUtf8(c.in)).dump());
    }
}
