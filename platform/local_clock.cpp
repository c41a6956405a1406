#include "platform/local_clock.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
using namespace std::chrono;

// The number in the n digits at s[i], or -1.
int digits(std::string_view s, size_t i, size_t n)
{
    int v = 0;
    for (size_t k = 0; k < n; ++k) {
        const char c = s[i + k];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}
} // namespace

TimePoint LocalClock::now() const
{
    // Whole seconds that have passed: a clock shows 10:00:00 until a full second is over (give or
    // take the rounding of frame times that add up to it).
    if (m_start)
        return *m_start + seconds(std::llround(std::floor(m_gameSeconds - m_startGameSeconds + m_advanced + 1e-6)));
    const duration<double> since = system_clock::now().time_since_epoch();
    return TimePoint(seconds(std::llround(std::floor(since.count() + m_advanced))));
}

void LocalClock::startAt(TimePoint start, double gameSeconds)
{
    m_start = start;
    m_startGameSeconds = gameSeconds;
    m_gameSeconds = gameSeconds;
    m_advanced = 0;
}

std::string LocalClock::format(TimePoint t)
{
    // Straight from the seconds: going through the system clock's nanoseconds would overflow
    // for instants past the year 2262.
    const std::time_t tt = std::time_t(t.time_since_epoch().count());
    std::tm local{};
    localtime_r(&tt, &local);
    long off = local.tm_gmtoff;
    if (off % 60 != 0) {
        gmtime_r(&tt, &local);
        off = 0;
    }
    const long offMin = std::labs(off) / 60;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, off < 0 ? '-' : '+', int(offMin / 60),
                  int(offMin % 60));
    return buf;
}

std::optional<TimePoint> LocalClock::parse(std::string_view s)
{
    // YYYY-MM-DDTHH:MM:SS+HH:MM (or Z for UTC), nothing before or after.
    if (s.size() != 25 && s.size() != 20) return std::nullopt;
    if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0) return std::nullopt;
    int offset = 0;
    if (s.size() == 20) {
        if (s[19] != 'Z') return std::nullopt;
    } else {
        const char sign = s[19];
        const int oh = digits(s, 20, 2), om = digits(s, 23, 2);
        if ((sign != '+' && sign != '-') || s[22] != ':' || oh < 0 || om < 0 || oh > 18 || om > 59) return std::nullopt;
        offset = (oh * 60 + om) * 60 * (sign == '-' ? -1 : 1);
    }
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return TimePoint(sys_days(date)) + hours(h) + minutes(mi) + seconds(sec) - seconds(offset);
}

std::optional<std::string> LocalClock::addSeconds(std::string_view text, double secs)
{
    auto t = parse(text);
    // Beyond a trillion seconds (31,000 years) no four-digit year is left to reach.
    if (!t || !std::isfinite(secs) || std::fabs(secs) > 1e12) return std::nullopt;
    std::string later = format(*t + seconds(std::llround(secs)));
    if (!parse(later)) return std::nullopt;
    return later;
}

} // namespace engine
