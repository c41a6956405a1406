/*
 * Turns the stored due time into either a ready reward or a countdown, and sets a new due time
 * when the reward is taken.
 */
#include "menus/free_reward.hpp"

#include <cstdio>

#include "platform/engine.hpp"
#include "state/zolt.hpp"

namespace free_reward {

Check check(std::string_view stored, engine::TimePoint now)
{
    Check c;
    const std::optional<engine::TimePoint> due = stored.empty() ? std::nullopt : engine::LocalClock::parse(stored);
    if (!due || *due <= now) {
        c.available = true;
        return c;
    }
    long long left = (*due - now).count();
    // A time three hours ahead gives 10800, is cut to 5400 and reads 01:30:00. Unless the caller
    // stores rewrite, the next check meets the same far time and the countdown stands still.
    if (left > kWaitSeconds) {
        left = kWaitSeconds;
        c.rewrite = takenAt(now);
    }
    c.countDown = true;
    c.timeLeft = waitText(left);
    return c;
}

std::string waitText(long long seconds)
{
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string takenAt(engine::TimePoint now)
{
    return engine::LocalClock::format(now + std::chrono::seconds(kWaitSeconds));
}

bool availableNow() { return check(Zolt::nextFreeReward, engine::engine().clock().now()).available; }

void take() { Zolt::nextFreeReward = takenAt(engine::engine().clock().now()); }

} // namespace free_reward
