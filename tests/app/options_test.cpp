// The command line: every seed a 64-bit number can hold, and nothing that would make a run
// never end or lose the progress.
#include <gtest/gtest.h>

#include <limits>

#include "app/options.hpp"

// Calls the parsers directly, without starting the program, so a failure here points at the
// parsing alone. Tables of texts go in; a value comes back, or an empty optional, and for whole
// command lines also a message in the error argument. The launch tests send several of the same
// texts through the real program.
TEST(Options, SeedsCoverTheWholeUnsignedRangeAndNothingElse)
{
    struct Case {
        const char* text;
        // Empty means refused. That is different from 0, which is a valid seed.
        std::optional<uint64_t> seed;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"4294967296", 4294967296ull},
        {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"12abc", std::nullopt},
        {"nan", std::nullopt},
    };
    // The refused rows include forms that strtoull would take: it skips the blank in " 1" and
    // wraps "-1" round to the largest value.
    for (const auto& c : cases) EXPECT_EQ(parseSeed(c.text), c.seed) << '"' << c.text << '"';

    std::string error;
    auto o = parseOptions({"--seed", "18446744073709551615"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seed, std::numeric_limits<uint64_t>::max());
    o = parseOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->seed) << "no --seed: the launch takes a fresh one";
}

TEST(Options, BadValuesAreRefusedWithTheOptionNamed)
{
    struct Case {
        std::vector<std::string> args;
        // Only a fragment, but it begins with the option's name, so a message that leaves the name
        // out fails. The value 1e999 is refused like inf, being too large for a double.
        const char* says;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds needs a finite number"},
        {{"--seconds", "-nan"}, "--seconds needs a finite number"},
        {{"--seconds", "inf"}, "--seconds needs a finite number"},
        {{"--seconds", "-inf"}, "--seconds needs a finite number"},
        {{"--seconds", "infinity"}, "--seconds needs a finite number"},
        {{"--seconds", "-1"}, "--seconds needs a finite number"},
        {{"--seconds", "1e999"}, "--seconds needs a finite number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "99999999999999999999"}, "--seed needs a whole number"},
        {{"--prefs", ""}, "--prefs needs a value, not an empty text"},
        {{"--scene", ""}, "--scene needs a value, not an empty text"},
        {{"--script", ""}, "--script needs a value, not an empty text"},
        {{"--screenshot-dir", ""}, "--screenshot-dir needs a value, not an empty text"},
        {{"--clock", "garbage"}, "--clock needs a date and time with its UTC offset"},
        {{"--clock", "2026-02-30T10:00:00+00:00"}, "--clock needs a date and time"},
        {{"--clock", "2026-12-24T10:00:00"}, "--clock needs a date and time"},
        {{"--clock"}, "--clock needs a value"},
        {{"--size", "100xnan"}, "--size needs WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << ": " << error;
    }
    std::string error;
    auto o = parseOptions({"--seconds", "2.5", "--clock", "2026-12-24T18:30:00+01:00"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seconds, 2.5);
    // The text is kept as given, offset included, and not turned into UTC.
    EXPECT_EQ(o->clock, "2026-12-24T18:30:00+01:00");
    EXPECT_FALSE(o->autopilot) << "the player drives unless asked";
    // --autopilot takes no value, so the --scene right after it must still be read as an option.
    o = parseOptions({"--headless", "--autopilot", "--scene", "TDM_mars"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autopilot);
}
