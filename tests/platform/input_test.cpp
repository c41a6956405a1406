/*
 * Feeds made-up platform events straight into an Input and checks what game code reads back. Each
 * test builds its own Input, so no state passes between them. Held keys, buttons and sticks answer
 * queries at once, while beginFrame marks the frame edge: it ends down edges, zeroes touch
 * movement and drops lifted fingers. Mouse and touch events come in with y growing downwards and
 * are read back with y growing upwards, so setScreenSize comes first wherever positions are
 * compared.
 */
#include "platform/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ControllerAxis;
using engine::Input;
using engine::Touch;
using engine::Vec2;
using Phase = engine::Touch::Phase;

namespace {

// The keys are held together, and expected is what the axis must then read. An empty list is the
// idle case.
struct AxisCase {
    std::vector<std::string> keys;
    const char* axis;
    float expected;
};

class AxisFromKeys : public ::testing::TestWithParam<AxisCase> {};

// Comparing floats with EXPECT_EQ is sound here because the expected values are -1, 0 and 1, which
// a float holds exactly.
TEST_P(AxisFromKeys, KeysGiveExactValues) {
    Input in;
    for (const auto& k : GetParam().keys) in.keyEvent(k, true);
    EXPECT_EQ(in.getAxis(GetParam().axis), GetParam().expected);
}

// Mixed spellings such as "Right", "left" and "W" check that key names match in either case.
// Opposite keys cancel even when one is a letter and the other an arrow. "d" on Vertical and "a"
// on AimHori check that a key moves its own axis alone.
INSTANTIATE_TEST_SUITE_P(Bindings, AxisFromKeys,
                         ::testing::Values(AxisCase{{}, "Horizontal", 0.f}, AxisCase{{"d"}, "Horizontal", 1.f},
                                           AxisCase{{"a"}, "Horizontal", -1.f},
                                           AxisCase{{"Right"}, "Horizontal", 1.f},
                                           AxisCase{{"left"}, "Horizontal", -1.f},
                                           AxisCase{{"a", "d"}, "Horizontal", 0.f},
                                           AxisCase{{"left", "d"}, "Horizontal", 0.f},
                                           AxisCase{{"W"}, "Vertical", 1.f}, AxisCase{{"down"}, "Vertical", -1.f},
                                           AxisCase{{"w", "s"}, "Vertical", 0.f},
                                           AxisCase{{"d"}, "Vertical", 0.f}, AxisCase{{"q"}, "AimHori", -1.f},
                                           AxisCase{{"j"}, "AimHori", -1.f}, AxisCase{{"e"}, "AimHori", 1.f},
                                           AxisCase{{"l"}, "AimHori", 1.f}, AxisCase{{"q", "l"}, "AimHori", 0.f},
                                           AxisCase{{"a"}, "AimHori", 0.f}),
                         [](const auto& info) {
                             // Joins axis and keys, so a and d held give "Horizontal_a_d" and no
                             // keys give plain "Horizontal". GoogleTest wants these names unique
                             // and made of letters, digits and underscores, so a key name with a
                             // space would not do here.
                             std::string name = info.param.axis;
                             for (const auto& k : info.param.keys) name += "_" + k;
                             return name;
                         });

TEST(InputAxes, ReleasedKeyStopsCounting) {
    Input in;
    in.keyEvent("d", true);
    in.keyEvent("right", true);
    // Both keys push the same way, so letting go of one must not take away the other's share.
    in.keyEvent("d", false);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.f) << "the arrow is still held";
    in.keyEvent("right", false);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
}

TEST(InputAxes, SticksPassExactValuesAndTheStrongerSourceWins) {
    Input in;
    in.controllerAxis(ControllerAxis::LeftX, 0.5f);
    in.controllerAxis(ControllerAxis::LeftY, -0.3f);
    in.controllerAxis(ControllerAxis::RightX, 0.75f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_EQ(in.getAxis("Vertical"), -0.3f);
    EXPECT_EQ(in.getAxis("AimHori"), 0.75f);
    // The key's -1 outweighs the stick's 0.5 by size. Adding the two would give -0.5 instead.
    in.keyEvent("a", true);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.f);
    // The key is released next, leaving the stick as the one source, so the 1 read back can only
    // be 7 cut down to the range.
    in.controllerAxis(ControllerAxis::LeftX, 7.f);
    in.keyEvent("a", false);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.f) << "stick values are clamped";
    in.controllerReset();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
}

TEST(InputAxes, OverrideWinsWhileSetAndIsClamped) {
    Input in;
    in.keyEvent("d", true);
    // The held key pulls to 1, yet the weaker -0.25 is read: an override replaces the other
    // sources and does not compete with them by strength.
    in.setAxisOverride("Horizontal", -0.25f);
    EXPECT_EQ(in.getAxis("Horizontal"), -0.25f);
    // With "d" still down, an override of 0 taken for "none" would read 1 here.
    in.setAxisOverride("Horizontal", 0.f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f) << "an override of 0 still holds the axis";
    EXPECT_EQ(in.getAxis("Vertical"), 0.f) << "other axes are untouched";
    in.setAxisOverride("AimHori", -3.f);
    EXPECT_EQ(in.getAxis("AimHori"), -1.f);
    in.beginFrame();
    EXPECT_EQ(in.getAxis("AimHori"), -1.f) << "an override survives frames";
    // The key was held all along, so its 1 returns without a new key event.
    in.clearAxisOverride("Horizontal");
    EXPECT_EQ(in.getAxis("Horizontal"), 1.f);
}

// Axis names, unlike key names, must match in case: "horizontal" is not "Horizontal".
TEST(InputAxes, UnknownAxisReadsZeroAndWarnsOnce) {
    Input in;
    // Keeps the real axis at 1, so a lookup that ignored case would show up as a 1 instead of the
    // expected 0.
    in.keyEvent("d", true);
    ::testing::internal::CaptureStderr();
    const float first = in.getAxis("horizontal");
    const float second = in.getAxis("horizontal");
    // Setting an override on an unknown name has to warn too, not just reading one.
    in.setAxisOverride("Throttle", 1.f);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, 0.f);
    EXPECT_EQ(second, 0.f);
    size_t count = 0;
    // Counts each mention of the quoted name, searching on from one past the last hit. Two reads
    // must leave a single mention.
    for (size_t pos = err.find("\"horizontal\""); pos != std::string::npos; pos = err.find("\"horizontal\"", pos + 1))
        ++count;
    EXPECT_EQ(count, 1u) << err;
    EXPECT_NE(err.find("Throttle"), std::string::npos);
}

TEST(InputKeys, HeldAndDownEdgesAcrossFrames) {
    Input in;
    in.beginFrame();
    // Pressed as "Left Shift" and asked for as "left shift": the spelling is evened out for names
    // of several words as well.
    in.keyEvent("Left Shift", true);
    EXPECT_TRUE(in.getKey("left shift"));
    EXPECT_TRUE(in.getKeyDown("left shift"));
    EXPECT_FALSE(in.getKey("right shift"));

    in.beginFrame();
    in.keyEvent("left shift", true); // a repeated down is not a new press
    EXPECT_TRUE(in.getKey("left shift"));
    EXPECT_FALSE(in.getKeyDown("left shift"));

    in.beginFrame();
    in.keyEvent("left shift", false);
    EXPECT_FALSE(in.getKey("left shift"));

    in.beginFrame();
    // Held state follows the latest event, but the down edge stays set until the next beginFrame,
    // so a quick tap between two frames is not lost.
    in.keyEvent("escape", true);
    in.keyEvent("escape", false);
    EXPECT_TRUE(in.getKeyDown("escape")) << "a press inside one frame is still seen";
    EXPECT_FALSE(in.getKey("escape"));
}

// Buttons 6 and 7 also answer to the analog triggers, and 7 to raw button 5 as well. The tests pin
// the trigger's threshold from both sides: 0.5 is not a press, 0.6 is.
TEST(InputJoystick, ButtonsTriggersAndRange) {
    Input in;
    in.joyButton(0, true);
    EXPECT_TRUE(in.getJoystickButton(0));
    EXPECT_FALSE(in.getJoystickButton(1));
    EXPECT_FALSE(in.getJoystickButton(7));

    in.joyButton(5, true);
    EXPECT_TRUE(in.getJoystickButton(7)) << "the right bumper fires too";
    // Lets the bumper go first, so that the trigger alone decides button 7 below.
    in.joyButton(5, false);
    in.controllerAxis(ControllerAxis::TriggerRight, 0.5f);
    EXPECT_FALSE(in.getJoystickButton(7)) << "half travel is not yet a press";
    in.controllerAxis(ControllerAxis::TriggerRight, 0.6f);
    EXPECT_TRUE(in.getJoystickButton(7));
    in.controllerAxis(ControllerAxis::TriggerLeft, 1.f);
    EXPECT_TRUE(in.getJoystickButton(6));

    // Valid numbers run from 0 to kJoystickButtonCount - 1. Just outside either end the answer is
    // false.
    EXPECT_FALSE(in.getJoystickButton(-1));
    EXPECT_FALSE(in.getJoystickButton(Input::kJoystickButtonCount));
    ::testing::internal::CaptureStderr();
    in.joyButton(99, true);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("99"), std::string::npos);

    in.joyButton(14, true);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.f) << "the d-pad steers";
    // Buttons 0 and 14 and both triggers are still down at this point, so the loop checks that the
    // reset clears buttons and trigger travel alike.
    in.controllerReset();
    for (int n = 0; n < Input::kJoystickButtonCount; ++n) EXPECT_FALSE(in.getJoystickButton(n)) << n;
}

// The mouse stands in for a finger on desktops; screen 800 × 600.
TEST(InputMouseFinger, PhasesAcrossFrames) {
    Input in;
    in.setScreenSize(800, 600);
    in.mouseMove(100, 50);
    // The height is flipped: 600 - 50 = 550.
    EXPECT_EQ(in.mousePosition(), Vec2(100, 550));
    EXPECT_TRUE(in.touches().empty()) << "hovering is not touching";

    in.beginFrame();
    in.mouseButton(0, true);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].fingerId, 0);
    EXPECT_EQ(in.touches()[0].phase, Phase::Began);
    EXPECT_EQ(in.touches()[0].position, Vec2(100, 550));
    EXPECT_TRUE(in.getMouseButton(0));
    EXPECT_TRUE(in.getMouseButtonDown(0));

    // No event arrives in this frame. The finger stays listed because the button is still held,
    // but its phase moves on from Began.
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Stationary);
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButton(0));

    in.beginFrame();
    // From (100, 50) through (130, 40) to (140, 30): x gains 30 + 10 = 40, and y gains 10 + 10 =
    // 20 once flipped. The delta is measured from the frame's start, not from the last event.
    in.mouseMove(130, 40);
    in.mouseMove(140, 30);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Moved);
    EXPECT_EQ(in.touches()[0].position, Vec2(140, 570));
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(40, 20)) << "moves within a frame add up";

    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, Phase::Stationary);
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(0, 0));
    // A lifted finger stays listed as Ended until the next beginFrame, so code that polls once a
    // frame can see it.
    in.mouseButton(0, false);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Ended);
    EXPECT_FALSE(in.getMouseButton(0));

    in.beginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(InputMouseFinger, OnlyTheLeftButtonActsAsAFinger) {
    Input in;
    in.setScreenSize(800, 600);
    in.mouseButton(1, true);
    in.mouseButton(2, true);
    EXPECT_TRUE(in.touches().empty());
    EXPECT_TRUE(in.getMouseButton(1));
    EXPECT_TRUE(in.getMouseButtonDown(2));
    EXPECT_FALSE(in.getMouseButton(0));
    EXPECT_FALSE(in.getMouseButton(9));
}

TEST(InputMouseFinger, RealFingersTakePrecedence) {
    Input in;
    in.setScreenSize(800, 600);
    in.mouseMove(10, 10);
    in.mouseButton(0, true);
    // The mouse is held as finger 0 at this moment. The list must hold the real finger alone, not
    // both.
    in.touchEvent(3, Phase::Began, 400, 300);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].fingerId, 3);

    in.beginFrame();
    in.touchEvent(3, Phase::Ended, 400, 300);
    EXPECT_EQ(in.touches()[0].fingerId, 3) << "the lifted finger is still reported this frame";
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].fingerId, 0) << "the held mouse shows again";
}

// Fingers keep the order in which they came down, not that of their ids: finger 7 stays at index 0
// and finger 2 at index 1.
TEST(InputTouches, LifecycleOfTwoFingers) {
    Input in;
    in.setScreenSize(1000, 500);
    in.beginFrame();
    in.touchEvent(7, Phase::Began, 100, 100);
    in.touchEvent(7, Phase::Moved, 110, 90); // same frame: still Began, the move is kept
    in.touchEvent(2, Phase::Began, 900, 400);
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].fingerId, 7);
    EXPECT_EQ(in.touches()[0].phase, Phase::Began);
    EXPECT_EQ(in.touches()[0].position, Vec2(110, 410));
    // x goes from 100 to 110 and the flipped y from 400 to 410, so movement counts even in the
    // frame where the finger lands.
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(10, 10));
    EXPECT_EQ(in.touches()[1].position, Vec2(900, 100));

    in.beginFrame();
    // Finger 7 gets no event in this frame and must turn Stationary on its own, while finger 2
    // reports its move.
    in.touchEvent(2, Phase::Moved, 880, 400);
    EXPECT_EQ(in.touches()[0].phase, Phase::Stationary);
    EXPECT_EQ(in.touches()[1].phase, Phase::Moved);
    EXPECT_EQ(in.touches()[1].deltaPosition, Vec2(-20, 0));

    in.beginFrame();
    // The lifting event brings a new position, which must be taken over: 500 - 80 = 420.
    in.touchEvent(7, Phase::Ended, 120, 80);
    in.touchEvent(2, Phase::Canceled, 880, 400);
    EXPECT_EQ(in.touches()[0].phase, Phase::Ended);
    EXPECT_EQ(in.touches()[0].position, Vec2(120, 420));
    EXPECT_EQ(in.touches()[1].phase, Phase::Canceled);

    in.beginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(InputTouches, OddEventOrdersAreSurvived) {
    Input in;
    in.setScreenSize(1000, 500);

    ::testing::internal::CaptureStderr();
    in.touchEvent(4, Phase::Ended, 10, 10);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("finger 4"), std::string::npos);
    EXPECT_TRUE(in.touches().empty()) << "an up without a down is dropped";

    // The finger enters the list as if it had just come down, so readers still see Began first.
    in.touchEvent(5, Phase::Moved, 50, 50);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Began) << "a move of an unseen finger starts it";

    in.beginFrame();
    in.touchEvent(5, Phase::Ended, 50, 50);
    in.touchEvent(5, Phase::Began, 60, 60); // lifted and put down again in one frame
    // The new press takes over the ended entry. A second entry with the same id would make the
    // size 2.
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Began);
    EXPECT_EQ(in.touches()[0].position, Vec2(60, 440));
}

} // namespace
