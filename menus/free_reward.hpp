#pragma once
// The free reward box's clock. Taking the reward stores the local time 1.5 hours on, as text; until
// then the title bar counts the wait down. The stored text is only ever trusted to shorten a wait:
// a text that does not read back as a time means the reward is there now, and a clock set back by
// the player (a stored time more than 1.5 hours ahead) waits 1.5 hours from now, never longer.
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.hpp"

namespace free_reward {

// How long the box rests after it was taken, in seconds.
inline constexpr int kWaitSeconds = 5400;

struct Check {
    bool available = false;  // the menu may offer the reward now
    bool countDown = false;  // the title bar shows the wait
    std::string timeLeft;    // "hh:mm:ss" while counting down
    // A stored time too far ahead is pulled in to now + the wait; write this back.
    std::optional<std::string> rewrite;
};

// What the stored text means at `now`.
Check check(std::string_view stored, engine::TimePoint now);

// The wait as hours, minutes and seconds, two digits each, joined by ":" (negative reads 0).
std::string waitText(long long seconds);

// The text to store when the reward is taken at `now`.
std::string takenAt(engine::TimePoint now);

// The menu's question through the game's clock and Zolt::nextFreeReward.
bool availableNow();
// Takes the reward: stores the time it comes back, to be saved with the progress.
void take();

} // namespace free_reward
