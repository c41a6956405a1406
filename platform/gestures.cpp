/*
 * Turns each frame's list of touches into finger-down, finger-up, tap and swipe events for
 * registered handlers. update advances its own clock, matches touches to tracked presses by finger
 * id, and gathers events in a local list; it then rebuilds the list of fingers still down and
 * sends the events in the order they arose. A press ends as a tap, a swipe or neither, never both.
 * Distance limits are fractions of the screen height, so they scale with the resolution.
 */
#include "platform/gestures.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace engine {

namespace {

bool isFinished(Touch::Phase phase) {
    return phase == Touch::Phase::Ended || phase == Touch::Phase::Canceled;
}

Gestures::SwipeDirection dominantDirection(Vec2 move) {
    // A tie goes to the horizontal, so (3, -3) is Right; positive y counts as Up.
    if (std::fabs(move.x) >= std::fabs(move.y))
        return move.x >= 0.f ? Gestures::SwipeDirection::Right : Gestures::SwipeDirection::Left;
    return move.y >= 0.f ? Gestures::SwipeDirection::Up : Gestures::SwipeDirection::Down;
}

} // namespace

// ---- handler lists -----------------------------------------------------------------------

template <typename Event>
bool Gestures::HandlerList<Event>::remove(HandlerId id) {
    const auto before = entries.size();
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    return entries.size() != before;
}

template <typename Event>
void Gestures::HandlerList<Event>::dispatch(const Event& event) const {
    // Handlers may add or remove handlers while we call them: walk a snapshot, skip whatever was
    // removed meanwhile, and keep each callable alive through its own call.
    const std::vector<Entry> snapshot = entries;
    // A handler added during this loop is not in the snapshot and first hears the next event.
    for (const Entry& e : snapshot) {
        const bool stillThere =
            std::any_of(entries.begin(), entries.end(), [&](const Entry& cur) { return cur.id == e.id; });
        if (stillThere) (*e.fn)(event);
    }
}

Gestures::HandlerId Gestures::onFingerDown(std::function<void(const FingerDownEvent&)> handler) {
    // One counter numbers all four lists, so an id alone is enough for removeHandler, which stops
    // at the list that held it.
    m_downHandlers.entries.push_back({m_nextId, std::make_shared<decltype(handler)>(std::move(handler))});
    return m_nextId++;
}

Gestures::HandlerId Gestures::onFingerUp(std::function<void(const FingerUpEvent&)> handler) {
    m_upHandlers.entries.push_back({m_nextId, std::make_shared<decltype(handler)>(std::move(handler))});
    return m_nextId++;
}

Gestures::HandlerId Gestures::onTap(std::function<void(const TapEvent&)> handler) {
    m_tapHandlers.entries.push_back({m_nextId, std::make_shared<decltype(handler)>(std::move(handler))});
    return m_nextId++;
}

Gestures::HandlerId Gestures::onSwipe(std::function<void(const SwipeEvent&)> handler) {
    m_swipeHandlers.entries.push_back({m_nextId, std::make_shared<decltype(handler)>(std::move(handler))});
    return m_nextId++;
}

bool Gestures::removeHandler(HandlerId id) {
    return m_downHandlers.remove(id) || m_upHandlers.remove(id) || m_tapHandlers.remove(id) ||
           m_swipeHandlers.remove(id);
}

// ---- recognition -------------------------------------------------------------------------

namespace {
using PendingEvent =
    std::variant<Gestures::FingerDownEvent, Gestures::FingerUpEvent, Gestures::TapEvent, Gestures::SwipeEvent>;
}

void Gestures::update(const Input& input, float unscaledDeltaTime) {
    // A NaN added here would spoil every later hold time, so the clock stands still for such a
    // frame.
    if (std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.f) m_time += unscaledDeltaTime;
    const int height = input.screenHeight() > 0 ? input.screenHeight() : m_settings.fallbackScreenHeight;
    // The floor of 1 covers a fallback height of zero or less.
    m_screenHeight = static_cast<float>(std::max(height, 1));

    // Events are collected first and sent once the finger list is up to date, so a handler that
    // looks at fingers() sees this frame.
    std::vector<PendingEvent> pending;
    auto release = [&](const Tracked& t, Vec2 position, bool gesturesAllowed) {
        const float held = m_time - t.startTime;
        pending.emplace_back(FingerUpEvent{t.finger, position, held});
        if (!gesturesAllowed) return;
        // The furthest point counts, not just the last, so a finger that wanders off and comes
        // back is no tap.
        const float travel = std::max(t.maxTravel, glm::length(position - t.start));
        if (held <= m_settings.tapMaxDuration && travel <= m_settings.tapMaxTravel * m_screenHeight) {
            pending.emplace_back(TapEvent{t.finger, position});
            return;
        }
        const Vec2 move = position - t.start;
        const float distance = glm::length(move);
        // A press first seen as it ends has been held for 0 seconds, so the divisor has a floor.
        // If shortestPress were 0.05, a flick of 300 units would then count as 6000 per second.
        const float velocity = distance / std::max(held, m_settings.shortestPress);
        if (distance >= m_settings.swipeMinDistance * m_screenHeight &&
            velocity >= m_settings.swipeMinVelocity * m_screenHeight)
            pending.emplace_back(SwipeEvent{t.finger, t.start, dominantDirection(move), velocity});
    };

    for (Tracked& t : m_tracked) t.seen = false;

    for (const Touch& touch : input.touches()) {
        auto it = std::find_if(m_tracked.begin(), m_tracked.end(),
                               [&](const Tracked& t) { return t.finger == touch.fingerId; });
        if (it != m_tracked.end() && touch.phase == Touch::Phase::Began) {
            // Lifted and put down again between two of our frames: close the old press first.
            release(*it, it->last, false);
            m_tracked.erase(it);
            it = m_tracked.end();
        }
        if (it != m_tracked.end() && it->seen) continue; // a duplicate id in one list counts once
        if (it == m_tracked.end()) {
            // Stepping back by the delta recovers where the finger was before this motion: a touch
            // at (110, 50) with delta (10, 0) starts at (100, 50), and the 10 units count as
            // travel.
            const Vec2 start = touch.position - touch.deltaPosition;
            m_tracked.push_back(Tracked{touch.fingerId, start, start, m_time, 0.f, false});
            // push_back may have moved the elements, so the iterator is taken afresh.
            it = std::prev(m_tracked.end());
            pending.emplace_back(FingerDownEvent{touch.fingerId, start});
        }
        it->seen = true;
        it->last = touch.position;
        it->maxTravel = std::max(it->maxTravel, glm::length(touch.position - it->start));
        if (isFinished(touch.phase)) {
            // erase invalidates the iterator, so the press is copied first. Only an Ended touch
            // may become a tap or swipe; a Canceled one gives just the finger-up.
            const Tracked done = *it;
            m_tracked.erase(it);
            release(done, touch.position, touch.phase == Touch::Phase::Ended);
        }
    }

    // A finger that vanished from the list without an end (the list switched between the mouse
    // and real fingers, or the input was reset) is lifted without a gesture.
    for (auto it = m_tracked.begin(); it != m_tracked.end();) {
        if (it->seen) {
            ++it;
            continue;
        }
        release(*it, it->last, false);
        it = m_tracked.erase(it);
    }

    m_fingers.clear();
    // Fingers that ended this frame are already gone from m_tracked, so handlers do not find them
    // in the list even while their finger-up is being sent.
    for (const Tracked& t : m_tracked) {
        for (const Touch& touch : input.touches()) {
            if (touch.fingerId == t.finger) {
                m_fingers.push_back(touch);
                break;
            }
        }
    }

    for (const PendingEvent& e : pending) {
        std::visit(
            [this](const auto& ev) {
                using T = std::decay_t<decltype(ev)>;
                // The last branch takes whatever type is left, so a new event in the variant needs
                // a branch of its own.
                if constexpr (std::is_same_v<T, FingerDownEvent>) m_downHandlers.dispatch(ev);
                else if constexpr (std::is_same_v<T, FingerUpEvent>) m_upHandlers.dispatch(ev);
                else if constexpr (std::is_same_v<T, TapEvent>) m_tapHandlers.dispatch(ev);
                else m_swipeHandlers.dispatch(ev);
            },
            e);
    }
}

} // namespace engine
