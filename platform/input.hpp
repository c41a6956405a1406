#pragma once
// The one input state the game reads: axes, keys, joystick buttons, the touch list and the mouse.
// It is fed once per frame by the platform loop (from SDL events) or by automation scripts, so
// everything above it reads the same values whether a person or a script plays.
//
// Frame protocol: beginFrame(), then the feeding calls for this frame's events, then the game reads.
//
// Axes (each -1..1; the strongest source wins, digital sources win a tie):
//   "Horizontal"  a / left arrow = -1, d / right arrow = +1, controller left stick x, d-pad left/right
//   "Vertical"    s / down arrow = -1, w / up arrow = +1, controller left stick y (up = +1), d-pad up/down
//   "AimHori"     q or j = -1, e or l = +1, controller right stick x
// A script override set with setAxisOverride() wins over every source while it is set.
//
// Joystick buttons (SDL game controller layout):
//   0 A            1 B             2 X             3 Y
//   4 left bumper  5 right bumper  6 left trigger  7 right trigger, or the right bumper (fire)
//   8 left stick   9 right stick   10 start        11 back
//   12..15 d-pad up, down, left, right (they also drive "Horizontal" and "Vertical")
// Triggers count as held beyond half travel.
//
// Positions read from here have their origin at the BOTTOM left, in pixels; the feeding calls take
// window coordinates (origin top left), as the platform reports them.
#include "platform/types.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// One finger on the screen, or the left mouse button standing in for one.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    int fingerId = 0;
    Vec2 position{0.f};      // pixels, origin bottom left
    Vec2 deltaPosition{0.f}; // movement since the previous frame
    Phase phase = Phase::Began;
};

// Analogue controls of a game controller, as the game sees them: sticks -1..1 with up = +1,
// triggers 0..1. Dead zones are applied by whoever feeds them.
enum class ControllerAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

class Input {
public:
    static constexpr int kJoystickButtonCount = 16;
    static constexpr int kMouseButtonCount = 5;

    // ---- reading -------------------------------------------------------------------------

    // Steering and aiming read one value per axis, whatever device produced it.
    float getAxis(std::string_view name) const;
    // Held keys are level values: true in every frame the key is down.
    bool getKey(std::string_view keyName) const;
    // True only in the frame the key went down, for one-shot actions such as Escape.
    bool getKeyDown(std::string_view keyName) const;
    // Gamepad buttons by number in the table above; out-of-range numbers are never held.
    bool getJoystickButton(int n) const;
    // Real fingers while any is down, else the held left mouse button as finger 0.
    const std::vector<Touch>& touches() const;
    // Mouse position with origin bottom left, like touch positions.
    Vec2 mousePosition() const;
    // 0 left, 1 right, 2 middle, 3 and 4 side buttons.
    bool getMouseButton(int button) const;
    // True only in the frame the button went down, for clicks that must fire once.
    bool getMouseButtonDown(int button) const;
    // Screen size in pixels as the platform last reported it; GUI layout is derived from it.
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }

    // ---- feeding -------------------------------------------------------------------------

    // Starts a frame: edges of the last frame expire and finished touches leave the list.
    void beginFrame();
    // Needed to turn window coordinates into bottom-left ones.
    void setScreenSize(int width, int height);
    // Key names are SDL's, compared without regard to case ("Left Shift" == "left shift").
    void keyEvent(std::string name, bool down);
    // Window coordinates, origin top left.
    void mouseMove(float x, float y);
    // Button numbers as in getMouseButton(); the left button also drives the mouse finger.
    void mouseButton(int button, bool down);
    // A real finger, window coordinates (origin top left).
    void touchEvent(int id, Touch::Phase phase, float x, float y);
    // Logical gamepad button by the table above.
    void joyButton(int n, bool down);
    // Analogue controller input after its dead zone.
    void controllerAxis(ControllerAxis axis, float value);
    // A controller went away: nothing it held may stay pressed.
    void controllerReset();
    // Lets a script steer without keys; wins over keys and sticks until cleared.
    void setAxisOverride(std::string_view name, float value);
    // Hands the axis back to the devices.
    void clearAxisOverride(std::string_view name);

private:
    enum class AxisId { Horizontal, Vertical, AimHori, Count };
    std::optional<AxisId> axisId(std::string_view name) const;
    float digitalAxis(AxisId axis) const;
    float analogueAxis(AxisId axis) const;
    bool anyKey(std::initializer_list<std::string_view> names) const;
    Vec2 toBottomLeft(float x, float y) const;
    void warnOnce(const std::string& message) const;

    int m_width = 0;
    int m_height = 0;

    std::unordered_set<std::string> m_keysHeld;
    std::unordered_set<std::string> m_keysDown;

    std::array<bool, kJoystickButtonCount> m_joy{};
    std::array<float, 6> m_controllerAxes{};
    std::array<std::optional<float>, static_cast<size_t>(AxisId::Count)> m_overrides{};

    Vec2 m_mouseTopLeft{0.f};
    std::array<bool, kMouseButtonCount> m_mouseHeld{};
    std::array<bool, kMouseButtonCount> m_mouseDown{};

    std::vector<Touch> m_fingers;    // real touch-screen fingers
    std::vector<Touch> m_mouseTouch; // zero or one entry: the left button as finger 0

    mutable std::set<std::string> m_warned;
};

} // namespace engine
