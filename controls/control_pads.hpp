#pragma once
// The rules of the battle controls as plain functions: where the five controls sit, which
// direction a finger on the pad means, what the aim pad, the keys and the gamepad say, and how
// one frame of fingers and devices folds into the player's input. InputMain only feeds them.
//
// Direction codes run clockwise from forward: 0 forward, 1 forward-right, 2 right,
// 3 back-right, 4 back, 5 back-left, 6 left, 7 forward-left; -1 is no direction.
// Rectangles are GUI pixels: origin top left, y down.
#include <array>
#include <string>

#include "platform/types.hpp"

namespace controls {

enum class Row { Forward, Middle, Back };
enum class Column { Left, Middle, Right };

// The screen areas of the controls, worked out once for a battle.
struct ControlLayout {
    engine::Rect LeftRect;    // direction pad
    engine::Rect RightRect;   // aim pad
    engine::Rect FireRect;
    engine::Rect SpecialRect;
    engine::Rect pauseRect;
};

// The controls for a W×H screen: margin is H / 30, sh the control size in pixels and
// bottomDist the pads' distance from the bottom edge in margins.
ControlLayout layoutControls(int width, int height, int margin, int sh, float bottomDist);

// The same cell table serves the pad and the keys; the centre cell keeps the earlier direction.
int directionForCell(Row row, Column column, int previous);

// A finger at p on the direction pad: outside the dead square in the middle it picks one of
// the eight directions; inside it keeps the earlier one.
int padDirection(const engine::Rect& leftRect, int sh, engine::Vec2 p, int previous);

// The aim pad reads only across: left of a narrow middle strip turns left (-1), right of it
// turns right (+1), the strip itself holds (0).
int padAim(const engine::Rect& rightRect, int sh, float x);

// What the state of the game lets a finger reach this frame.
struct TouchGates {
    bool isPlayerAlive = false;
    bool InputShowPause = true;
    bool InputShowFire = false;
    bool InputShowSpecial = true;
};

// One frame of the player's input before it is stored.
struct InputFrame {
    int direction = -1;
    int aim = 0;
    bool fire = false;
    bool special = false;
    bool pause = false;
    bool operator==(const InputFrame&) const = default;
};

// One finger at p (GUI pixels): the first control that takes it handles it, in the order
// direction pad, aim pad, fire, special, pause. A later finger overwrites direction and aim.
void applyTouch(InputFrame& frame, const ControlLayout& layout, int sh, engine::Vec2 p, const TouchGates& gates);

// Keys and the gamepad as the game reads them: the three axes and the held buttons.
struct DeviceState {
    float vertical = 0, horizontal = 0, aimHori = 0; // -1..1
    std::array<bool, 12> joy{};                       // joystick buttons 0..11
    bool rightShift = false, leftShift = false, leftAlt = false;
    bool escape = false;
};

// Keys and gamepad over the touch result: a stick or key beyond half way wins over the pads.
// Escape pauses only while the on-screen pause button would take a touch.
void applyDevices(InputFrame& frame, const DeviceState& devices, bool pauseButtonLive);

// The special button after this frame's upkeep: switched back on while the player is dead and a
// stocked mod is equipped, so it is live on respawn; off whenever nothing usable is equipped.
// An equipped kind outside 1..4 counts as none.
bool specialButtonShown(bool shown, bool isPlayerAlive, int equipped, const std::array<int, 4>& inventory);

// The stock of the equipped mod kind, 0 for none or a kind outside 1..4.
int equippedStock(int equipped, const std::array<int, 4>& inventory);

// A countdown as the switched-off buttons show it: one decimal, halves away from zero ("2.5", "0.1").
std::string countdownText(float seconds);

} // namespace controls
