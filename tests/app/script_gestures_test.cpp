// The script lines that move a finger, run against the engine's own gesture recogniser: a tap is
// a tap at the point given, a swipe is a swipe in the direction drawn.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script.hpp"
#include "platform/engine.hpp"
#include "platform/gestures.hpp"
#include "platform/input.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct Seen {
    std::vector<engine::Gestures::TapEvent> taps;
    std::vector<engine::Gestures::SwipeEvent> swipes;
    int downs = 0, ups = 0;
};

// Runs a script in an engine with no scene, as the program's loop does, and collects the gestures.
Seen runGestures(const std::string& lines, int maxFrames = 600)
{
    test_support::TempDir assets;
    engine::Engine e({assets.path(), 1280, 720, 1});
    Seen seen;
    e.gestures().onTap([&](const auto& t) { seen.taps.push_back(t); });
    e.gestures().onSwipe([&](const auto& s) { seen.swipes.push_back(s); });
    e.gestures().onFingerDown([&](const auto&) { ++seen.downs; });
    e.gestures().onFingerUp([&](const auto&) { ++seen.ups; });
    std::string error;
    auto script = Script::parse(lines, "gestures.zs", error);
    EXPECT_TRUE(script) << error;
    if (!script) return seen;
    std::ostringstream out, err;
    Script::Host host;
    host.out = &out;
    host.err = &err;
    for (int i = 0; i < maxFrames; ++i) {
        e.input().beginFrame();
        if (script->tick(e, host) != Script::Status::Running) break;
        e.frame(1.f / 60.f);
        script->afterFrame(e, host);
    }
    EXPECT_EQ(err.str(), "");
    return seen;
}

} // namespace

TEST(ScriptGestures, ATapIsOneTapAtItsPoint)
{
    const Seen s = runGestures("tap 200 100\nframes 2\n");
    ASSERT_EQ(s.taps.size(), 1u);
    // Gesture positions count from the bottom left of the 720-pixel-high screen.
    EXPECT_FLOAT_EQ(s.taps[0].position.x, 200);
    EXPECT_FLOAT_EQ(s.taps[0].position.y, 620);
    EXPECT_TRUE(s.swipes.empty());
    EXPECT_EQ(s.downs, 1);
    EXPECT_EQ(s.ups, 1);
}

TEST(ScriptGestures, ASwipeGoesTheWayItIsDrawnAndNeverReadsAsATap)
{
    struct Case {
        const char* line;
        engine::Gestures::SwipeDirection direction;
    } cases[] = {
        {"swipe 300 360 900 360 0.25", engine::Gestures::SwipeDirection::Right},
        {"swipe 900 360 300 360 0.25", engine::Gestures::SwipeDirection::Left},
        {"swipe 640 600 640 100 0.1", engine::Gestures::SwipeDirection::Up}, // up the screen
        {"swipe 640 100 660 600 0", engine::Gestures::SwipeDirection::Down},  // within one frame
    };
    for (const auto& c : cases) {
        const Seen s = runGestures(std::string(c.line) + "\nframes 2\n");
        ASSERT_EQ(s.swipes.size(), 1u) << c.line;
        EXPECT_EQ(s.swipes[0].direction, c.direction) << c.line;
        EXPECT_TRUE(s.taps.empty()) << c.line;
        EXPECT_EQ(s.downs, 1) << c.line;
        EXPECT_EQ(s.ups, 1) << c.line;
    }
    // A slow drag over a short way is neither: the finger still goes down and up once.
    const Seen slow = runGestures("swipe 600 360 640 360 2\nframes 2\n");
    EXPECT_TRUE(slow.swipes.empty());
    EXPECT_TRUE(slow.taps.empty());
    EXPECT_EQ(slow.downs, 1);
    EXPECT_EQ(slow.ups, 1);
}

TEST(ScriptGestures, BadTapAndSwipeLinesAreRefusedWithTheirUsage)
{
    for (const char* line : {"tap 1", "tap 1 2 3", "tap x 2", "swipe 1 2 3 4", "swipe 1 2 3 4 -1", "swipe 1 2 3 4 nan"}) {
        std::string error;
        EXPECT_FALSE(Script::parse(line, "bad.zs", error)) << line;
        EXPECT_NE(error.find(std::string("usage: ") + (line[0] == 't' ? "tap X Y" : "swipe X1 Y1 X2 Y2 SECONDS")),
                  std::string::npos)
            << line << ": " << error;
    }
}
