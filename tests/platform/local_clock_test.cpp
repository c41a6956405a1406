// The local clock's text names one instant exactly, in whatever zone it was written and read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/local_clock.hpp"

using engine::LocalClock;
using engine::TimePoint;

namespace {

// Sets the process's time zone for one test and puts the old one back afterwards.
class Zone {
public:
    explicit Zone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
        if (m_old) setenv("TZ", m_old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    std::optional<std::string> m_old;
};

TimePoint at(const char* text)
{
    auto t = LocalClock::parse(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(TimePoint{});
}

// Zones written as POSIX rules, so the test needs no time-zone database.
constexpr const char* kIndia = "IST-5:30";
constexpr const char* kPacific = "PST8PDT,M3.2.0,M11.1.0";
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

} // namespace

TEST(LocalClock, TextsWithAnOffsetNameTheSameInstant)
{
    const TimePoint noonUtc = at("2026-06-01T12:00:00Z");
    EXPECT_EQ(at("2026-06-01T12:00:00+00:00"), noonUtc);
    EXPECT_EQ(at("2026-06-01T17:30:00+05:30"), noonUtc);
    EXPECT_EQ(at("2026-06-01T04:00:00-08:00"), noonUtc);
    EXPECT_EQ(at("2026-06-02T00:00:00+12:00"), noonUtc);
}

TEST(LocalClock, FormatReadsBackExactlyInEachZoneWithItsOwnOffset)
{
    struct Case {
        const char* zone;
        const char* instant; // as UTC
        const char* text;    // as that zone writes it
    } cases[] = {
        {"UTC0", "2026-06-01T12:00:00Z", "2026-06-01T12:00:00+00:00"},
        {kIndia, "2026-06-01T12:00:00Z", "2026-06-01T17:30:00+05:30"},
        {kPacific, "2026-01-15T12:00:00Z", "2026-01-15T04:00:00-08:00"},
        {kPacific, "2026-07-15T12:00:00Z", "2026-07-15T05:00:00-07:00"},
        // The hour that repeats when summer time ends: the same wall time twice, two instants.
        {kPacific, "2026-11-01T08:30:00Z", "2026-11-01T01:30:00-07:00"},
        {kPacific, "2026-11-01T09:30:00Z", "2026-11-01T01:30:00-08:00"},
        {kCentralEurope, "2026-03-29T00:59:59Z", "2026-03-29T01:59:59+01:00"},
        {kCentralEurope, "2026-03-29T01:00:00Z", "2026-03-29T03:00:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        Zone zone(c.zone);
        const TimePoint t = at(c.instant);
        EXPECT_EQ(LocalClock::format(t), c.text);
        EXPECT_EQ(at(c.text), t);
        EXPECT_EQ(LocalClock::format(at(c.text)), c.text);
    }
    // An offset of minutes and seconds (as old local mean times had) cannot be written: UTC is.
    Zone zone("LMT-0:09:21");
    const TimePoint t = at("2026-06-01T12:00:00Z");
    EXPECT_EQ(LocalClock::format(t), "2026-06-01T12:00:00+00:00");
}

TEST(LocalClock, ATimeWrittenInOneZoneIsTheSameInstantReadInAnother)
{
    std::string written;
    TimePoint instant;
    {
        Zone zone(kPacific);
        instant = at("2026-12-24T02:30:00Z");
        written = LocalClock::format(instant);
        EXPECT_EQ(written, "2026-12-23T18:30:00-08:00");
    }
    Zone zone(kIndia);
    EXPECT_EQ(at(written.c_str()), instant);
    EXPECT_EQ(LocalClock::format(at(written.c_str())), "2026-12-24T08:00:00+05:30");
    // A wait of an hour and a half stored in one zone ends at the same instant in the other.
    const auto later = LocalClock::addSeconds(written, 5400);
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, "2026-12-24T09:30:00+05:30");
}

TEST(LocalClock, TextsNotOfTheOneFormReadAsNothing)
{
    for (const char* bad : {
             "",
             "garbage",
             "2026-02-30T10:00:00+00:00", // no such day
             "2026-02-29T10:00:00+00:00", // not a leap year
             "2026-13-01T10:00:00+00:00",
             "2026-12-24T24:00:00+00:00",
             "2026-12-24T10:60:00+00:00",
             "2026-12-24T10:00:60+00:00",
             "2026-12-24T10:00:00",        // no offset
             "2026-12-24T10:00:00+01:00x", // something after
             " 2026-12-24T10:00:00+01:00", // something before
             "2026-12-24T10:00:00+0100",
             "2026-12-24T10:00:00+01:60",
             "2026-12-24T10:00:00+19:00",
             "2026-12-24T10:00:00z",
             "2026-12-24 10:00:00+01:00",
             "2026-12-24T10:00:00.5+01:00",
             "+026-12-24T10:00:00+01:00",
             "2026-1a-24T10:00:00+01:00",
         }) {
        EXPECT_FALSE(LocalClock::parse(bad)) << '"' << bad << '"';
        EXPECT_FALSE(LocalClock::addSeconds(bad, 60)) << '"' << bad << '"';
    }
    EXPECT_TRUE(LocalClock::parse("2028-02-29T10:00:00+00:00")) << "a leap day";
}

TEST(LocalClock, AddingSecondsCrossesDaysMonthsAndYears)
{
    Zone zone("UTC0");
    struct Case {
        const char* from;
        double seconds;
        const char* to;
    } cases[] = {
        {"2026-12-24T23:30:00+00:00", 5400, "2026-12-25T01:00:00+00:00"},
        {"2026-01-31T23:00:00+00:00", 3600, "2026-02-01T00:00:00+00:00"},
        {"2028-02-28T23:59:59+00:00", 1, "2028-02-29T00:00:00+00:00"},
        {"2026-12-31T23:59:59+00:00", 1, "2027-01-01T00:00:00+00:00"},
        {"2026-03-01T00:00:00+00:00", -1, "2026-02-28T23:59:59+00:00"},
        {"2026-03-01T00:30:00+05:30", 0, "2026-02-28T19:00:00+00:00"}, // read in the writer's zone, written in ours
    };
    for (const auto& c : cases) {
        const auto got = LocalClock::addSeconds(c.from, c.seconds);
        ASSERT_TRUE(got) << c.from;
        EXPECT_EQ(*got, c.to) << c.from << " + " << c.seconds;
    }
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 1e13})
        EXPECT_FALSE(LocalClock::addSeconds("2026-12-24T10:00:00+00:00", bad)) << bad;
    EXPECT_FALSE(LocalClock::addSeconds("9999-12-31T23:59:59+00:00", 1)) << "no five-digit years";
}

TEST(LocalClock, AStartedClockRunsOnGameTimeAndMovesForwardWhenAdvanced)
{
    Zone zone("UTC0");
    LocalClock clock;
    clock.setGameSeconds(10);
    clock.startAt(at("2026-12-24T18:00:00Z"), 10);
    EXPECT_EQ(clock.nowText(), "2026-12-24T18:00:00+00:00");
    double game = 10;
    for (int i = 0; i < 60; ++i) clock.setGameSeconds(game += 1.f / 60.f); // a second of frames
    EXPECT_EQ(clock.nowText(), "2026-12-24T18:00:01+00:00");
    clock.advance(5400);
    EXPECT_EQ(clock.nowText(), "2026-12-24T19:30:01+00:00");
    for (int i = 0; i < 4; ++i) clock.advance(0.25); // parts of a second add up
    EXPECT_EQ(clock.nowText(), "2026-12-24T19:30:02+00:00");
    clock.advance(std::nan(""));
    EXPECT_EQ(clock.nowText(), "2026-12-24T19:30:02+00:00");
}
