/*
 * Drives the gesture recogniser with scripted touch and mouse input and checks the finger, tap and
 * swipe events that come out. Input reaches it one frame at a time through a recorder that owns
 * the input state, the recogniser and a list per event type. A table of single presses covers the
 * line between tap, swipe and neither, and separate tests cover cancelled touches, finger
 * counting, handler removal and zero frame time. Positions are fed with y growing downward and
 * come back with y growing upward, so expected values are flipped against the screen height of
 * 800.
 */
#include "platform/gestures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::Gestures;
using engine::Input;
using engine::Vec2;
using Phase = engine::Touch::Phase;
using Dir = Gestures::SwipeDirection;

namespace {

// Cases count time in these frames: 6 make 0.1 s, 12 make 0.2 s and 60 a full second.
constexpr float kFrame = 1.f / 60.f;

// Records every event; the screen is 1000 × 800, so with the default settings a tap may travel
// 24 px, and a swipe needs 64 px at 400 px/s.
struct Recorder {
    Input input;
    Gestures gestures;
    std::vector<Gestures::FingerDownEvent> downs;
    std::vector<Gestures::FingerUpEvent> ups;
    std::vector<Gestures::TapEvent> taps;
    std::vector<Gestures::SwipeEvent> swipes;

    // The handlers capture this, so a Recorder has to stay where it was built; a copy's handlers
    // would still fill the lists of the original. They are registered before those a test adds.
    Recorder() {
        input.setScreenSize(1000, 800);
        gestures.onFingerDown([this](const auto& e) { downs.push_back(e); });
        gestures.onFingerUp([this](const auto& e) { ups.push_back(e); });
        gestures.onTap([this](const auto& e) { taps.push_back(e); });
        gestures.onSwipe([this](const auto& e) { swipes.push_back(e); });
    }
    // Runs one whole frame: opens it, lets feed write its events, then has the recogniser read
    // them. The order matters, as events must belong to the frame that update looks at. dt goes to
    // the recogniser only, so a test can stop its clock and still deliver input.
    template <typename Feed>
    void frame(Feed feed, float dt = kFrame) {
        input.beginFrame();
        feed(input);
        gestures.update(input, dt);
    }
};

struct PressCase {
    // Becomes part of the generated test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    Vec2 from, to;       // window coordinates, origin top left
    // 0 puts the down and the up into the same frame.
    int frames;          // frames between the down and the up
    // Empty when no swipe is expected; with tap false as well, the press must give only its down
    // and up.
    std::optional<Dir> swipe;
    bool tap;
};

class GesturePress : public ::testing::TestWithParam<PressCase> {};

TEST_P(GesturePress, OneFingerPressIsRecognised) {
    const PressCase& c = GetParam();
    Recorder r;
    // Needs its own path: with zero frames the loop below would never send the Ended event.
    if (c.frames == 0) {
        r.frame([&](Input& in) {
            in.touchEvent(1, Phase::Began, c.from.x, c.from.y);
            in.touchEvent(1, Phase::Ended, c.to.x, c.to.y);
        });
    } else {
        r.frame([&](Input& in) { in.touchEvent(1, Phase::Began, c.from.x, c.from.y); });
        for (int i = 1; i <= c.frames; ++i) {
            // Moves in equal steps and lands on the end point in the last one, where the fraction
            // is 1. For swipeRight each of the 12 steps adds 25 px in x.
            const Vec2 p = c.from + (c.to - c.from) * (static_cast<float>(i) / static_cast<float>(c.frames));
            const Phase phase = i < c.frames ? Phase::Moved : Phase::Ended;
            r.frame([&](Input& in) { in.touchEvent(1, phase, p.x, p.y); });
        }
    }
    r.frame([](Input&) {}); // a quiet frame after the release adds nothing

    // These stop the test on a wrong count, because the lines after them index into the lists.
    ASSERT_EQ(r.downs.size(), 1u);
    ASSERT_EQ(r.ups.size(), 1u);
    EXPECT_EQ(r.downs[0].position, Vec2(c.from.x, 800 - c.from.y));
    EXPECT_EQ(r.ups[0].position, Vec2(c.to.x, 800 - c.to.y));
    // The frame of the down adds nothing to the time held: a press of 6 frames reads 0.1 s, one
    // within a single frame reads 0.
    EXPECT_NEAR(r.ups[0].timeHeld, c.frames * kFrame, 1e-4);
    EXPECT_EQ(r.taps.size(), c.tap ? 1u : 0u);
    if (c.tap) {
        EXPECT_EQ(r.taps[0].position, Vec2(c.to.x, 800 - c.to.y));
    }
    ASSERT_EQ(r.swipes.size(), c.swipe ? 1u : 0u);
    if (c.swipe) {
        EXPECT_EQ(r.swipes[0].direction, *c.swipe);
        EXPECT_EQ(r.swipes[0].startPosition, Vec2(c.from.x, 800 - c.from.y));
        const float distance = glm::length(c.to - c.from);
        // Speed is the straight distance over the time held: swipeRight covers about 300.7 px in
        // 0.2 s, some 1503 px/s. A table case with 0 frames can't expect a swipe, since this would
        // divide by zero.
        EXPECT_NEAR(r.swipes[0].velocity, distance / (c.frames * kFrame), 1.f);
    }
}

// The near misses each fail one condition. The jitter travels about 11 px, under the 24 allowed.
// slowDrag goes 300 px but at 100 px/s, and shortFlick is fast at 1200 px/s but its 40 px are too
// far for a tap and too short for a swipe.
INSTANTIATE_TEST_SUITE_P(
    Table, GesturePress,
    ::testing::Values(PressCase{"tap", {500, 400}, {500, 400}, 6, std::nullopt, true},
                      PressCase{"tapWithJitter", {500, 400}, {510, 405}, 6, std::nullopt, true},
                      PressCase{"tapInOneFrame", {500, 400}, {500, 400}, 0, std::nullopt, true},
                      PressCase{"longPress", {500, 400}, {500, 400}, 60, std::nullopt, false},
                      PressCase{"swipeRight", {200, 400}, {500, 420}, 12, Dir::Right, false},
                      PressCase{"swipeLeft", {800, 400}, {300, 380}, 12, Dir::Left, false},
                      PressCase{"swipeUp", {500, 700}, {520, 200}, 12, Dir::Up, false},
                      PressCase{"swipeDown", {500, 100}, {480, 600}, 12, Dir::Down, false},
                      PressCase{"slowDrag", {200, 400}, {500, 400}, 180, std::nullopt, false},
                      PressCase{"shortFlick", {500, 400}, {540, 400}, 2, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The press ends where it began, so comparing only start and end would call it a tap; the 100 px
// reached in between must count.
TEST(Gestures, TravelAwayAndBackIsNoTap) {
    Recorder r;
    r.frame([](Input& in) { in.touchEvent(1, Phase::Began, 500, 400); });
    r.frame([](Input& in) { in.touchEvent(1, Phase::Moved, 600, 400); });
    r.frame([](Input& in) { in.touchEvent(1, Phase::Ended, 500, 400); });
    EXPECT_TRUE(r.taps.empty());
    EXPECT_TRUE(r.swipes.empty());
}

TEST(Gestures, CanceledTouchAndMouseFinger) {
    Recorder r;
    r.frame([](Input& in) { in.touchEvent(1, Phase::Began, 500, 400); });
    r.frame([](Input& in) { in.touchEvent(1, Phase::Canceled, 500, 400); });
    EXPECT_EQ(r.ups.size(), 1u);
    EXPECT_TRUE(r.taps.empty()) << "a canceled touch is no tap";

    r.frame([](Input& in) {
        in.mouseMove(300, 100);
        in.mouseButton(0, true);
    });
    // No move comes with the release, so the tap is reported at the place the mouse was last moved
    // to, with window y 100 read as 700.
    r.frame([](Input& in) { in.mouseButton(0, false); });
    ASSERT_EQ(r.taps.size(), 1u);
    EXPECT_EQ(r.taps[0].finger, 0);
    EXPECT_EQ(r.taps[0].position, Vec2(300, 700));
}

// Screens count fingers from the down and up events; however the touch list misbehaves, an up
// never comes without its down, and the balance always equals the fingers on the screen.
TEST(Gestures, FingerCountNeverGoesNegative) {
    Recorder r;
    int balance = 0;
    int lowest = 0;
    r.gestures.onFingerDown([&](const auto&) { ++balance; });
    // Decrements first and then compares, so an up without its down would leave -1 in lowest even
    // if a later down brought the balance back.
    r.gestures.onFingerUp([&](const auto&) { lowest = std::min(lowest, --balance); });
    auto check = [&](const char* step) {
        EXPECT_EQ(balance, static_cast<int>(r.gestures.fingers().size())) << step;
    };

    ::testing::internal::CaptureStderr();
    r.frame([](Input& in) { in.touchEvent(9, Phase::Ended, 10, 10); });
    check("up without down");
    r.frame([](Input& in) {
        in.touchEvent(1, Phase::Began, 10, 10);
        in.touchEvent(1, Phase::Ended, 10, 10);
        in.touchEvent(1, Phase::Ended, 10, 10);
    });
    check("down and two ups in one frame");
    r.frame([](Input& in) {
        in.touchEvent(1, Phase::Began, 10, 10);
        in.touchEvent(2, Phase::Began, 20, 20);
    });
    check("two down");
    // The same id ends and begins again in one frame, so the recogniser can't compare only which
    // ids are present before and after.
    r.frame([](Input& in) {
        in.touchEvent(1, Phase::Ended, 10, 10);
        in.touchEvent(1, Phase::Began, 30, 30);
    });
    check("lifted and put down within a frame");
    r.frame([](Input& in) {
        in.touchEvent(1, Phase::Ended, 30, 30);
        in.touchEvent(2, Phase::Canceled, 20, 20);
        in.mouseButton(0, true);
    });
    check("all real fingers up, mouse down");
    r.frame([](Input& in) { in.touchEvent(4, Phase::Began, 50, 50); });
    check("a real finger hides the mouse");
    r.frame([](Input& in) {
        in.touchEvent(4, Phase::Ended, 50, 50);
        in.mouseButton(0, false);
    });
    r.frame([](Input&) {});
    (void)::testing::internal::GetCapturedStderr();
    check("everything up");
    // The checks above only compare the balance with the list, and would also pass if both kept a
    // stuck finger; this rules that out.
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(lowest, 0);
}

TEST(Gestures, FingersOnScreenOldestFirst) {
    Recorder r;
    // The higher id goes down first, so an order by id would fail the checks below.
    r.frame([](Input& in) { in.touchEvent(5, Phase::Began, 100, 100); });
    r.frame([](Input& in) {
        in.touchEvent(2, Phase::Began, 200, 200);
        in.touchEvent(5, Phase::Moved, 110, 100);
    });
    ASSERT_EQ(r.gestures.fingers().size(), 2u);
    EXPECT_EQ(r.gestures.fingers()[0].fingerId, 5);
    EXPECT_EQ(r.gestures.fingers()[0].position, Vec2(110, 700));
    EXPECT_EQ(r.gestures.fingers()[1].fingerId, 2);

    std::vector<size_t> seenByHandler;
    r.gestures.onFingerUp([&](const auto&) { seenByHandler.push_back(r.gestures.fingers().size()); });
    r.frame([](Input& in) { in.touchEvent(5, Phase::Ended, 110, 100); });
    ASSERT_EQ(r.gestures.fingers().size(), 1u);
    EXPECT_EQ(r.gestures.fingers()[0].fingerId, 2);
    EXPECT_EQ(seenByHandler, std::vector<size_t>{1u}) << "handlers see the list of this frame";
}

TEST(Gestures, HandlerRemovedInsideAHandler) {
    Recorder r;
    int firstCalls = 0, secondCalls = 0;
    // Both ids are declared ahead of the handlers because the first lambda captures them by
    // reference; they get their real values before any tap is sent.
    Gestures::HandlerId second = 0;
    Gestures::HandlerId first = 0;
    first = r.gestures.onTap([&](const auto&) {
        ++firstCalls;
        EXPECT_TRUE(r.gestures.removeHandler(second));
        EXPECT_TRUE(r.gestures.removeHandler(first)); // itself, while running
    });
    second = r.gestures.onTap([&](const auto&) { ++secondCalls; });

    auto tap = [&] {
        r.frame([](Input& in) { in.touchEvent(1, Phase::Began, 500, 400); });
        r.frame([](Input& in) { in.touchEvent(1, Phase::Ended, 500, 400); });
    };
    tap();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0) << "removed before its turn";
    tap();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(r.taps.size(), 2u) << "other handlers keep working";
    EXPECT_FALSE(r.gestures.removeHandler(first));
    EXPECT_FALSE(r.gestures.removeHandler(12345));
}

TEST(Gestures, ZeroFrameTimeStaysSafe) {
    // A press spanning many frames of zero time (a broken clock) still ends as a tap, and the
    // swipe speed of a press within one frame stays finite.
    Recorder r;
    r.frame([](Input& in) { in.touchEvent(1, Phase::Began, 100, 400); }, 0.f);
    r.frame([](Input& in) { in.touchEvent(1, Phase::Ended, 100, 400); }, 0.f);
    EXPECT_EQ(r.taps.size(), 1u);
    // Time held is 0 here, yet the expected speed is 500 px over one frame of 1/60 s, or 30000
    // px/s: the frame's length stands in as the divisor.
    r.frame([](Input& in) {
        in.touchEvent(2, Phase::Began, 100, 400);
        in.touchEvent(2, Phase::Ended, 600, 400);
    });
    ASSERT_EQ(r.swipes.size(), 1u);
    EXPECT_EQ(r.swipes[0].direction, Dir::Right);
    EXPECT_NEAR(r.swipes[0].velocity, 500.f * 60.f, 1.f);
}

} // namespace
