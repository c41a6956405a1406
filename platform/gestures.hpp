#pragma once
// Finger gestures over the touch list of Input: finger down, finger up, tap and swipe.
// Run update() once per frame, after the input of the frame is in, with the unscaled frame time
// so that gestures keep working while the game is paused or in slow motion.
//
// A tap is a short press that barely moves; a swipe is a release after a long and fast enough
// move, its direction being the dominant axis of the move. A press that is neither (a long
// press, a slow drag) only produces its finger-down and finger-up events. Every finger-up has
// exactly one finger-down before it, whatever the touch list does.
//
// Distances are fractions of the screen height, so a gesture feels the same on every screen.
// Positions have their origin at the bottom left, in pixels, like the touch list.
#include "platform/input.hpp"
#include "platform/types.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Gestures {
public:
    enum class SwipeDirection { Left, Right, Up, Down };

    struct FingerDownEvent {
        int finger = 0;
        Vec2 position{0.f};
    };
    struct FingerUpEvent {
        int finger = 0;
        Vec2 position{0.f};
        float timeHeld = 0.f; // seconds
    };
    struct TapEvent {
        int finger = 0;
        Vec2 position{0.f};
    };
    struct SwipeEvent {
        int finger = 0;
        Vec2 startPosition{0.f};
        SwipeDirection direction = SwipeDirection::Right;
        float velocity = 0.f; // pixels per second over the whole press
    };

    struct Settings {
        float tapMaxDuration = 0.3f;        // seconds
        float tapMaxTravel = 0.03f;         // largest distance from the start, × screen height
        float swipeMinDistance = 0.08f;     // start to release, × screen height
        float swipeMinVelocity = 0.5f;      // screen heights per second
        float shortestPress = 1.f / 60.f;   // seconds; a press within one frame still has a speed
        int fallbackScreenHeight = 720;     // used while the screen size is not known yet
    };

    using HandlerId = int;

    Gestures() = default;
    explicit Gestures(Settings settings) : m_settings(settings) {}

    // Reads this frame's touches and sends the events they make, in the order of the touch list.
    void update(const Input& input, float unscaledDeltaTime);

    // Handlers are added and removed by screens as they open and close; removal is safe even
    // from inside a handler, and a removed handler gets no further event.
    HandlerId onFingerDown(std::function<void(const FingerDownEvent&)> handler);
    HandlerId onFingerUp(std::function<void(const FingerUpEvent&)> handler);
    HandlerId onTap(std::function<void(const TapEvent&)> handler);
    HandlerId onSwipe(std::function<void(const SwipeEvent&)> handler);
    // Returns false for an id that is not registered (already removed, or never given out).
    bool removeHandler(HandlerId id);

    // Fingers on the screen now, the one put down first at the front.
    const std::vector<Touch>& fingers() const { return m_fingers; }

private:
    template <typename Event>
    struct HandlerList {
        struct Entry {
            HandlerId id;
            std::shared_ptr<std::function<void(const Event&)>> fn;
        };
        std::vector<Entry> entries;
        bool remove(HandlerId id);
        void dispatch(const Event& event) const;
    };

    struct Tracked {
        int finger = 0;
        Vec2 start{0.f};
        Vec2 last{0.f};
        float startTime = 0.f;
        float maxTravel = 0.f;
        bool seen = false;
    };

    Settings m_settings;
    float m_time = 0.f;
    float m_screenHeight = 720.f;
    HandlerId m_nextId = 1;
    std::vector<Tracked> m_tracked; // in the order the fingers went down
    std::vector<Touch> m_fingers;

    HandlerList<FingerDownEvent> m_downHandlers;
    HandlerList<FingerUpEvent> m_upHandlers;
    HandlerList<TapEvent> m_tapHandlers;
    HandlerList<SwipeEvent> m_swipeHandlers;
};

} // namespace engine
