// The rules of the battle controls, as tables: where the controls sit, the direction-pad cells,
// the aim pad, keys and gamepad over the touches, the special button's upkeep and the countdown text.
#include "controls/control_pads.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace controls;
using engine::Rect;
using engine::Vec2;

namespace {

// Checks the battle controls as plain functions, with no engine running. Input takes one path:
// layoutControls turns the screen size into rectangles, applyTouch tests a finger against them and
// writes what it hits into an InputFrame, and applyDevices then lays keys and gamepad over that
// result. Frames are compared whole, so a field that should have been left alone is checked as
// well. The tests share kLayout, which is constant; the frames and device states are built inside
// each test.
void expectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// The comparisons are strict, so rectangles that merely share an edge don't overlap: with one from
// 0 to 90 and the next from 90 to 180, 90 < 90 is false.
bool overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// 1280×720 at the default size 0.3: margin 24, control size 216.
const ControlLayout kLayout = layoutControls(1280, 720, 24, 216, 2.0f);

} // namespace

TEST(ControlLayout, RectanglesFollowScreenAndSize)
{
    // The sizes are shares of the control size 216: the aim pad is 0.6 of it high (129.6), fire
    // and special are 0.4 (86.4) and pause is 0.3 (64.8). The aim pad ends one margin from the
    // right edge, 1280 - 24 - 216 = 1040, and its top is level with the centre of the direction
    // pad, 456 + 108 = 564.
    expectRect(kLayout.LeftRect, 24, 456, 216, 216);
    expectRect(kLayout.RightRect, 1040, 564, 216, 129.6f);
    expectRect(kLayout.FireRect, 1169.6f, 434.4f, 86.4f, 86.4f);
    expectRect(kLayout.SpecialRect, 1040, 434.4f, 86.4f, 86.4f);
    expectRect(kLayout.pauseRect, 0, 0, 64.8f, 64.8f);

    // A wide phone with the biggest controls: margin 36, size 540.
    const auto wide = layoutControls(2400, 1080, 36, 540, 2.0f);
    // The same shares hold at size 540: 324 for the height of the aim pad, 216 for fire and
    // special, 162 for pause. The direction pad ends two margins above the bottom, 1080 - 72 =
    // 1008.
    expectRect(wide.LeftRect, 36, 468, 540, 540);
    expectRect(wide.RightRect, 1824, 738, 540, 324);
    expectRect(wide.FireRect, 2148, 414, 216, 216);
    expectRect(wide.SpecialRect, 1824, 414, 216, 216);
    expectRect(wide.pauseRect, 0, 0, 162, 162);
}

TEST(ControlLayout, NoTwoControlsOverlapAndAllStayOnScreen)
{
    // The 4:3 screens leave the least width between the pads. At 800×600 and size 0.5 the
    // direction pad ends at 320 and the aim pad starts at 480.
    const int screens[][2] = {{1280, 720}, {2400, 1080}, {1024, 768}, {800, 600}, {2732, 2048}};
    for (const auto& s : screens)
        for (float size : {0.3f, 0.35f, 0.4f, 0.45f, 0.5f}) {
            SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + " size " + std::to_string(size));
            // The margin is a thirtieth of the screen height and the size a share of it cut to
            // whole pixels. For 720 and 0.3 this gives the 24 and 216 that kLayout is built with.
            const int margin = s[1] / 30, sh = int(size * float(s[1]));
            const auto l = layoutControls(s[0], s[1], margin, sh, 2.0f);
            const Rect all[] = {l.LeftRect, l.RightRect, l.FireRect, l.SpecialRect, l.pauseRect};
            for (int i = 0; i < 5; ++i) {
                EXPECT_GE(all[i].x, 0);
                EXPECT_GE(all[i].y, 0);
                EXPECT_LE(all[i].x + all[i].width, float(s[0]));
                EXPECT_LE(all[i].y + all[i].height, float(s[1]));
                // Starting at i + 1 compares each of the ten pairs once and keeps a control from
                // being compared with itself.
                for (int j = i + 1; j < 5; ++j) EXPECT_FALSE(overlap(all[i], all[j])) << i << " and " << j;
            }
        }
}

TEST(DirectionPad, EachCellGivesItsCode)
{
    // The pad at 1280×720: centre (132, 564), dead square from (96, 528) to (168, 600).
    struct Case {
        Vec2 p;
        int previous, expected;
    };
    // The codes run clockwise from 0 for forward to 7 for forward-left, and y grows downward. The
    // edges of the dead square, extended across the pad, form the cells: (30, 460) lies left of 96
    // and above 528, which gives 7.
    const Case cases[] = {
        {{30, 460}, -1, 7},  {{132, 460}, -1, 0}, {{230, 460}, -1, 1}, {{230, 564}, -1, 2},
        {{230, 660}, -1, 3}, {{132, 660}, -1, 4}, {{30, 660}, -1, 5},  {{30, 564}, -1, 6},
        // The dead square keeps what an earlier finger set, or no direction.
        {{132, 564}, -1, -1}, {{132, 564}, 4, 4},
        // Its edges belong to it; a hair outside picks the neighbouring cell.
        {{132, 528}, 2, 2}, {{132, 600}, 2, 2}, {{96, 564}, 2, 2}, {{168, 564}, 2, 2},
        {{132, 527.9f}, 2, 0}, {{132, 600.1f}, 2, 4}, {{95.9f, 564}, 2, 6}, {{168.1f, 564}, 2, 2},
        {{95.9f, 527.9f}, 2, 7}, {{168.1f, 600.1f}, 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padDirection(kLayout.LeftRect, 216, c.p, c.previous), c.expected) << c.p.x << "," << c.p.y;

    // An odd size: the dead square's halves are whole pixels (325 / 6 = 54, 325 / 3 = 108).
    const Rect pad{10, 10, 325, 325};
    // Without the cut to whole pixels the dead square would start at 172.5 - 54.17 = 118.33, and
    // 118.4 would already be inside it.
    EXPECT_EQ(padDirection(pad, 325, {118.4f, 172.5f}, -1), 6);  // centre 172.5 - 54 = 118.5
    EXPECT_EQ(padDirection(pad, 325, {118.5f, 172.5f}, -1), -1);
    EXPECT_EQ(padDirection(pad, 325, {226.5f, 172.5f}, -1), -1); // 118.5 + 108
    EXPECT_EQ(padDirection(pad, 325, {226.6f, 172.5f}, -1), 2);
}

TEST(AimPad, ReadsOnlyAcrossWithAStillStripInTheMiddle)
{
    // Size 216: strip 43 px wide; the pad's centre 1148, so the strip runs from 1127 to 1170.
    struct Case {
        float x;
        int expected;
    };
    // A fifth of 216 is 43.2, cut to 43, and its half is cut again to 21. The strip therefore
    // starts at 1148 - 21 = 1127 and ends at 1127 + 43 = 1170, and both ends belong to it.
    for (const Case c : {Case{1040, -1}, Case{1126.9f, -1}, Case{1127, 0}, Case{1148, 0}, Case{1170, 0},
                         Case{1170.1f, 1}, Case{1255, 1}})
        EXPECT_EQ(padAim(kLayout.RightRect, 216, c.x), c.expected) << c.x;
    // Size 324 (1080 × 0.3): strip int(64.8) = 64 wide, half 32.
    const Rect pad{0, 0, 324, 194.4f};
    // Here the centre is 162, so the strip runs from 130 to 194. With the uncut width of 64.8 it
    // would start at 129.6 and take in 129.9.
    EXPECT_EQ(padAim(pad, 324, 129.9f), -1);
    EXPECT_EQ(padAim(pad, 324, 130), 0);
    EXPECT_EQ(padAim(pad, 324, 194), 0);
    EXPECT_EQ(padAim(pad, 324, 194.1f), 1);
}

TEST(TouchRouting, TheFirstLiveControlTakesTheFinger)
{
    // Every control on the same square, so only the order and the gates decide.
    const Rect all{0, 0, 90, 90};
    // A finger is used by one control at most. Since all five rectangles contain the point, a
    // control that is checked too early or ignores its gate shows up as a wrong field in the
    // frame.
    const ControlLayout stacked{all, all, all, all, all};
    const Vec2 p{5, 5}; // forward-left on the pad, left on the aim pad
    struct Case {
        const char* name;
        // The gates stand in this order: player alive, game not paused, fire shown, special shown.
        // A frame lists direction, aim, fire, special and pause, where -1 means no direction and 0
        // means no turn.
        TouchGates gates;
        InputFrame expected;
    };
    const Case cases[] = {
        {"alive: the direction pad", {true, true, true, true}, {7, 0, false, false, false}},
        {"dead: the aim pad", {false, true, true, true}, {-1, -1, false, false, false}},
        {"dead and paused: fire and special need a living player", {false, false, true, true}, {}},
        {"alive, paused, nothing blocks the pad", {true, false, true, true}, {7, 0, false, false, false}},
    };
    for (const auto& c : cases) {
        InputFrame f;
        applyTouch(f, stacked, 90, p, c.gates);
        EXPECT_EQ(f, c.expected) << c.name;
    }

    // Apart, each button fires only while it is shown; edges: left/top in, right/bottom out.
    struct Hit {
        const char* name;
        Vec2 p;
        TouchGates gates;
        InputFrame expected;
    };
    const Rect& fire = kLayout.FireRect;
    const Rect& spec = kLayout.SpecialRect;
    // The edge cases matter because the rectangles are half open, unlike the dead square and the
    // still strip, whose edges all belong to them. Pause also works for a dead player, while fire
    // and special don't.
    const Hit hits[] = {
        {"fire", {fire.x, fire.y}, {true, true, true, true}, {-1, 0, true, false, false}},
        {"fire's right edge", {fire.x + fire.width, fire.y + 1}, {true, true, true, true}, {}},
        {"fire's bottom edge", {fire.x + 1, fire.y + fire.height}, {true, true, true, true}, {}},
        {"fire while reloading", {fire.x + 1, fire.y + 1}, {true, true, false, true}, {}},
        {"special", {spec.x, spec.y + 1}, {true, true, true, true}, {-1, 0, false, true, false}},
        {"special while it recharges", {spec.x, spec.y + 1}, {true, true, true, false}, {}},
        {"special while dead", {spec.x, spec.y + 1}, {false, true, true, true}, {}},
        {"pause", {0, 0}, {false, true, false, false}, {-1, 0, false, false, true}},
        {"pause while paused", {10, 10}, {true, false, true, true}, {}},
        {"pause's far corner", {64.8f, 64.8f}, {true, true, true, true}, {}},
    };
    for (const auto& h : hits) {
        InputFrame f;
        applyTouch(f, kLayout, 216, h.p, h.gates);
        EXPECT_EQ(f, h.expected) << h.name;
    }
}

TEST(TouchRouting, ALaterFingerOverwritesDirectionAndAim)
{
    const TouchGates live{true, true, true, true};
    // One frame collects all the fingers. A touch writes only the field of the control it hits, so
    // the direction from the first finger survives the second one's aim.
    InputFrame f;
    applyTouch(f, kLayout, 216, {30, 460}, live);   // forward-left
    applyTouch(f, kLayout, 216, {1250, 600}, live); // turn right
    applyTouch(f, kLayout, 216, {132, 564}, live);  // the dead square keeps forward-left
    EXPECT_EQ(f, (InputFrame{7, 1, false, false, false}));
    applyTouch(f, kLayout, 216, {132, 660}, live);  // back
    // The still strip writes 0 and so cancels an earlier turn, whereas the dead square of the
    // direction pad leaves the earlier direction in place.
    applyTouch(f, kLayout, 216, {1148, 600}, live); // the still strip
    EXPECT_EQ(f, (InputFrame{4, 0, false, false, false}));
}

TEST(KeysAndGamepad, BeyondHalfWayTheyWinOverTheTouches)
{
    struct Case {
        const char* name;
        DeviceState d;
        // Gates the escape key only: with it false, escape is ignored but button 11 still sets the
        // pause field.
        bool pauseLive;
        InputFrame expected; // over a touch result of back-left (5), turning left, nothing held
    };
    auto joy = [](std::initializer_list<int> held) {
        DeviceState d;
        for (int b : held) d.joy[size_t(b)] = true;
        return d;
    };
    auto axes = [](float v, float h, float a) {
        DeviceState d;
        d.vertical = v;
        d.horizontal = h;
        d.aimHori = a;
        return d;
    };
    DeviceState rightShift, leftShift, leftAlt, escape;
    rightShift.rightShift = true;
    leftShift.leftShift = true;
    leftAlt.leftAlt = true;
    escape.escape = true;
    // An axis counts only beyond 0.5, and each is judged alone: -0.9 with 0.2 is straight back,
    // not back-right. Once one of the two movement axes counts, the touched direction is replaced
    // as a whole, so a push to the right gives 2 and keeps nothing of the touched back-left.
    const Case cases[] = {
        {"nothing: the touches stand", {}, true, {5, -1, false, false, false}},
        {"exactly half way does not count", axes(0.5f, -0.5f, 0.5f), true, {5, -1, false, false, false}},
        {"forward", axes(0.51f, 0, 0), true, {0, -1, false, false, false}},
        {"forward-right", axes(1, 1, 0), true, {1, -1, false, false, false}},
        {"right", axes(0, 0.8f, 0), true, {2, -1, false, false, false}},
        {"back-right", axes(-1, 1, 0), true, {3, -1, false, false, false}},
        {"back", axes(-0.9f, 0.2f, 0), true, {4, -1, false, false, false}},
        {"left", axes(0, -1, 0), true, {6, -1, false, false, false}},
        {"forward-left", axes(1, -1, 0), true, {7, -1, false, false, false}},
        {"aim right by axis", axes(0, 0, 0.6f), true, {5, 1, false, false, false}},
        {"aim left by axis", axes(0, 0, -0.6f), true, {5, -1, false, false, false}},
        {"aim right by button 1", joy({1}), true, {5, 1, false, false, false}},
        {"button 1 before button 2", joy({1, 2}), true, {5, 1, false, false, false}},
        {"the aim axis before button 2", [] {
             DeviceState d;
             d.aimHori = 0.7f;
             d.joy[2] = true;
             return d;
         }(), true, {5, 1, false, false, false}},
        {"fire: button 7", joy({7}), true, {5, -1, true, false, false}},
        {"fire: button 0", joy({0}), true, {5, -1, true, false, false}},
        {"fire: right shift", rightShift, true, {5, -1, true, false, false}},
        {"special: button 3", joy({3}), true, {5, -1, false, true, false}},
        {"special: left shift", leftShift, true, {5, -1, false, true, false}},
        {"special: left alt", leftAlt, true, {5, -1, false, true, false}},
        {"pause: button 10", joy({10}), true, {5, -1, false, false, true}},
        {"pause: button 11, even while paused", joy({11}), false, {5, -1, false, false, true}},
        {"pause: escape", escape, true, {5, -1, false, false, true}},
        {"escape does nothing while paused", escape, false, {5, -1, false, false, false}},
        {"buttons 4, 5, 6, 8, 9 do nothing", joy({4, 5, 6, 8, 9}), true, {5, -1, false, false, false}},
    };
    for (const auto& c : cases) {
        // The touch result is set up afresh for each case, with a direction and an aim that differ
        // from the defaults, so a device that wrongly clears them is noticed.
        InputFrame f{5, -1, false, false, false};
        applyDevices(f, c.d, c.pauseLive);
        EXPECT_EQ(f, c.expected) << c.name;
    }
}

TEST(SpecialButton, ShownWhileAStockedModIsEquipped)
{
    struct Case {
        const char* name;
        bool shown, alive;
        int equipped;
        std::array<int, 4> inventory;
        bool expected;
    };
    // The button is shown when the equipped kind is in stock and the player is either dead or
    // already has it on. The stock is that of the equipped kind alone: kind 1 with {0, 5, 0, 0}
    // has none left, whatever kind 2 holds.
    const Case cases[] = {
        {"dead with a stocked mod: on again for the respawn", false, false, 2, {0, 3, 0, 0}, true},
        {"alive and switched off: the mod's timer owns it", false, true, 2, {0, 3, 0, 0}, false},
        {"alive and on", true, true, 4, {0, 0, 0, 1}, true},
        {"the last one used: stays off", false, false, 1, {0, 5, 0, 0}, false},
        {"none equipped", true, true, 0, {8, 8, 8, 8}, false},
        {"a kind past the table counts as none", true, false, 6, {8, 8, 8, 8}, false},
        {"a negative kind counts as none", true, false, -3, {8, 8, 8, 8}, false},
        {"a damaged negative stock", true, true, 3, {0, 0, -2, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(specialButtonShown(c.shown, c.alive, c.equipped, c.inventory), c.expected) << c.name;
    // Kinds count from 1, so kind 3 reads the third entry, 7. Kind 5 lies past the four entries
    // and has to give 0 instead of reading beyond the array.
    EXPECT_EQ(equippedStock(3, {1, 2, 7, 4}), 7);
    EXPECT_EQ(equippedStock(5, {1, 2, 7, 4}), 0);
}

TEST(CountdownText, OneDecimalHalvesAwayFromZero)
{
    struct Case {
        float value;
        const char* text;
    };
    // 0.35f is stored slightly below 0.35, so plain formatting of the exact value would print 0.3,
    // and the tie at 0.25 could go to the even digit. The text has to round both up. 2.96 shows
    // the carry into the whole part.
    for (const Case c : {Case{3.0f, "3.0"}, Case{2.5f, "2.5"}, Case{0.25f, "0.3"}, Case{0.35f, "0.4"},
                         Case{0.2f, "0.2"}, Case{0.14f, "0.1"}, Case{0.05f, "0.1"}, Case{0.04f, "0.0"},
                         Case{12.34f, "12.3"}, Case{2.96f, "3.0"}})
        EXPECT_EQ(countdownText(c.value), c.text) << c.value;
    // A reload counted down in steps of 0.1 from 3 shows each tenth once.
    float left = 3.0f;
    std::vector<std::string> shown;
    // 0.1 has no exact binary form, so the value drifts a little from the true tenths with each
    // subtraction. The rounding has to absorb that.
    while (left > 0) {
        shown.push_back(countdownText(left));
        left -= 0.1f;
    }
    // The last tenths come after the most subtractions, so a skipped or doubled text would be
    // likeliest here.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0.2"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0.1"), 1);
    EXPECT_EQ(shown.front(), "3.0");
}
