/*
 * Checks that numbers become text and come back without loss, and that the parsers refuse anything
 * that isn't one whole number. A refusal is an empty optional, so callers must test the result
 * before using it.
 */
#include "platform/text_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using engine::formatFloat;
using engine::parseFloat;
using engine::parseInt;

// The shortest text that still names the same float is wanted: 0.3f is really about 0.30000001,
// yet prints as 0.3. Exponents have at least two digits, as in 1e-07.
TEST(TextFormat, FloatsPrintInTheirShortestForm) {
    const std::pair<float, const char*> cases[] = {
        {0.3f, "0.3"}, {1.0f, "1"}, {-5.0f, "-5"}, {0.0f, "0"}, {20.0f, "20"},
        {0.1f, "0.1"}, {1234.5f, "1234.5"}, {-0.25f, "-0.25"}, {1e-7f, "1e-07"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatFloat(value), text) << value;
}

TEST(TextFormat, EveryFloatReadsBackBitForBit) {
    const float cases[] = {0.3f,
                           1.0f / 3.0f,
                           std::nextafter(1.0f, 2.0f),
                           std::nextafter(0.3f, 0.0f),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           -0.0f,
                           16777217.0f,
                           123456.789f};
    for (float value : cases) {
        auto back = parseFloat(formatFloat(value));
        ASSERT_TRUE(back.has_value()) << formatFloat(value);
        // Compares bytes because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << formatFloat(value);
    }
}

TEST(TextFormat, ParseFloatTakesOnlyAWholeNumber) {
    EXPECT_EQ(parseFloat("2.5"), 2.5f);
    EXPECT_EQ(parseFloat("+2.5"), 2.5f);
    EXPECT_EQ(parseFloat("-0.25"), -0.25f);
    EXPECT_EQ(parseFloat("1e3"), 1000.0f);
    EXPECT_EQ(parseFloat("7"), 7.0f);
    // A single leading plus is accepted, but not before another sign. Spaces aren't skipped, and
    // 1e50 is refused as too large for a float instead of becoming infinity.
    for (const char* bad : {"", "+", "1.5x", " 1", "1 ", "abc", "1e50", "+-1", "1,5", "0x10"})
        EXPECT_FALSE(parseFloat(bad).has_value()) << '"' << bad << '"';
}

TEST(TextFormat, ParseIntTakesOnlyAWholeDecimalThatFits) {
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt("-7"), -7);
    EXPECT_EQ(parseInt("+3"), 3);
    EXPECT_EQ(parseInt("2147483647"), 2147483647);
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<int>::min());
    // 2147483648 and -2147483649 are each one past the limits accepted above, so overflow must be
    // refused, not wrapped or clamped.
    for (const char* bad : {"", "-", "2147483648", "-2147483649", "1.0", "12a", " 1", "1 ", "--1", "+-1", "0x1f"})
        EXPECT_FALSE(parseInt(bad).has_value()) << '"' << bad << '"';
}
