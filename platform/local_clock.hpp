#pragma once
// The local date and time as text, for waits that span launches (the free reward).
// The text is ISO 8601 with the UTC offset, "2026-12-24T18:30:00+01:00": it names one instant
// exactly, so a summer-time change or a move to another time zone cannot make a stored time
// come early or late. The clock can be started at a given time and moved forward, so tests
// can cross a 1.5-hour wait in a moment.
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using TimePoint = std::chrono::sys_seconds;

class LocalClock {
public:
    // Follows the system clock.
    LocalClock() = default;

    // Now, as the game sees it.
    TimePoint now() const;
    // Now as text in the local time zone.
    std::string nowText() const { return format(now()); }
    // Starts the clock at a given instant; from then on it runs on with the game's own time.
    void startAt(TimePoint start, double gameSeconds);
    // Moves the clock forward (a test's "clock advance"); parts of a second add up. A time that is
    // not finite is ignored.
    void advance(double seconds)
    {
        if (std::isfinite(seconds)) m_advanced += seconds;
    }
    // Tells the clock how long the game has run (unscaled), for a clock started at a given time.
    void setGameSeconds(double seconds) { m_gameSeconds = seconds; }

    // An instant as text, in the local time zone with its offset (in UTC for the rare zone whose
    // offset is not whole minutes, which the text could not hold).
    static std::string format(TimePoint t);
    // The instant a text names; nothing for any text that is not exactly of that form.
    static std::optional<TimePoint> parse(std::string_view text);
    // The text `seconds` later than `text`, in the local zone; nothing when it does not parse or the
    // result would leave the years 0000 to 9999.
    static std::optional<std::string> addSeconds(std::string_view text, double seconds);

private:
    std::optional<TimePoint> m_start;  // set by startAt
    double m_startGameSeconds = 0;
    double m_gameSeconds = 0;
    double m_advanced = 0; // seconds added by advance

};

} // namespace engine
