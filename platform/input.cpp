/*
 * Gathers keyboard, mouse, touch and controller events into state that game code polls. The
 * feeding methods write that state and the reading methods only look at it, so a frame starts with
 * beginFrame, which drops the one-frame edges and ages the touches, and then takes its events.
 * Held keys, buttons and stick values last until an event changes them. Events carry positions
 * measured from the top left, while readers get them measured from the bottom left.
 */
#include "platform/input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

namespace engine {

namespace {

// Key names are stored and looked up through this. The unsigned char cast matters because
// std::tolower is undefined for negative char values.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isFinished(Touch::Phase phase) {
    return phase == Touch::Phase::Ended || phase == Touch::Phase::Canceled;
}

// Moves a live touch to a new place within this frame; a touch that began this frame keeps
// its Began phase so that nobody misses the start of it.
void moveTouch(Touch& touch, Vec2 position) {
    // Deltas add up over a frame: moves from x 10 to 13 and then to 18 leave a delta of 8. The old
    // position is needed here, so it is overwritten only afterwards.
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    if (touch.phase != Touch::Phase::Began && touch.deltaPosition != Vec2(0.f))
        touch.phase = Touch::Phase::Moved;
}

// Erasing comes first, so a finished touch stays readable until the next beginFrame and then goes.
// Resetting phases first would turn lifted touches into stationary ones that never leave.
void ageTouches(std::vector<Touch>& list) {
    std::erase_if(list, [](const Touch& t) { return isFinished(t.phase); });
    for (Touch& t : list) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
}

// Triggers must exceed this to count as pressed; exactly 0.5 does not.
constexpr float kTriggerHeld = 0.5f;

} // namespace

// ---- reading -----------------------------------------------------------------------------

std::optional<Input::AxisId> Input::axisId(std::string_view name) const {
    if (name == "Horizontal") return AxisId::Horizontal;
    if (name == "Vertical") return AxisId::Vertical;
    if (name == "AimHori") return AxisId::AimHori;
    return std::nullopt;
}

// Names must be given in lower case, as the held set stores them; nothing is converted here.
bool Input::anyKey(std::initializer_list<std::string_view> names) const {
    if (m_keysHeld.empty()) return false; // the usual case, asked for many times a frame
    for (std::string_view n : names)
        if (m_keysHeld.count(std::string(n))) return true;
    return false;
}

float Input::digitalAxis(AxisId axis) const {
    bool positive = false, negative = false;
    switch (axis) {
    case AxisId::Horizontal:
        positive = anyKey({"d", "right"}) || m_joy[15];
        negative = anyKey({"a", "left"}) || m_joy[14];
        break;
    case AxisId::Vertical:
        positive = anyKey({"w", "up"}) || m_joy[12];
        negative = anyKey({"s", "down"}) || m_joy[13];
        break;
    case AxisId::AimHori:
        positive = anyKey({"e", "l"});
        negative = anyKey({"q", "j"});
        break;
    case AxisId::Count: break;
    }
    // Opposite directions held together cancel to 0, which leaves the choice to the stick in
    // getAxis.
    return (positive ? 1.f : 0.f) - (negative ? 1.f : 0.f);
}

float Input::analogueAxis(AxisId axis) const {
    switch (axis) {
    case AxisId::Horizontal: return m_controllerAxes[static_cast<size_t>(ControllerAxis::LeftX)];
    case AxisId::Vertical: return m_controllerAxes[static_cast<size_t>(ControllerAxis::LeftY)];
    case AxisId::AimHori: return m_controllerAxes[static_cast<size_t>(ControllerAxis::RightX)];
    case AxisId::Count: break;
    }
    return 0.f;
}

float Input::getAxis(std::string_view name) const {
    const auto id = axisId(name);
    if (!id) {
        warnOnce("input: unknown axis \"" + std::string(name) + "\" reads as 0");
        return 0.f;
    }
    // An override hides every device, even when it is 0, because the optional tells "set to 0"
    // from "not set".
    if (const auto& o = m_overrides[static_cast<size_t>(*id)]) return *o;
    const float d = digitalAxis(*id);
    const float a = analogueAxis(*id);
    // The stronger source wins and a tie goes to the keys: keys 1 with stick -0.4 give 1, idle
    // keys with the same stick give -0.4.
    return std::clamp(std::fabs(d) >= std::fabs(a) ? d : a, -1.f, 1.f);
}

bool Input::getKey(std::string_view keyName) const {
    return !m_keysHeld.empty() && m_keysHeld.count(lowerCase(keyName)) > 0;
}

bool Input::getKeyDown(std::string_view keyName) const {
    // A key pressed and released within one frame still reads as down here, since its release
    // leaves this set alone.
    return !m_keysDown.empty() && m_keysDown.count(lowerCase(keyName)) > 0;
}

bool Input::getJoystickButton(int n) const {
    if (n < 0 || n >= kJoystickButtonCount) return false;
    if (n == 6) return m_joy[6] || m_controllerAxes[static_cast<size_t>(ControllerAxis::TriggerLeft)] > kTriggerHeld;
    // Button 7 also answers to slot 5 and to the right trigger.
    if (n == 7)
        return m_joy[7] || m_joy[5] ||
               m_controllerAxes[static_cast<size_t>(ControllerAxis::TriggerRight)] > kTriggerHeld;
    return m_joy[static_cast<size_t>(n)];
}

// Any finger hides the mouse touch, including a lifted one until beginFrame removes it.
const std::vector<Touch>& Input::touches() const { return m_fingers.empty() ? m_mouseTouch : m_fingers; }

Vec2 Input::mousePosition() const { return toBottomLeft(m_mouseTopLeft.x, m_mouseTopLeft.y); }

bool Input::getMouseButton(int button) const {
    return button >= 0 && button < kMouseButtonCount && m_mouseHeld[static_cast<size_t>(button)];
}

bool Input::getMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && m_mouseDown[static_cast<size_t>(button)];
}

// ---- feeding -----------------------------------------------------------------------------

void Input::beginFrame() {
    m_keysDown.clear();
    m_mouseDown.fill(false);
    ageTouches(m_fingers);
    ageTouches(m_mouseTouch);
}

void Input::setScreenSize(int width, int height) {
    if (width < 0 || height < 0) {
        warnOnce("input: negative screen size ignored");
        return;
    }
    m_width = width;
    m_height = height;
}

void Input::keyEvent(std::string name, bool down) {
    name = lowerCase(name);
    if (name.empty()) return;
    if (down) {
        // Only a key that was not already held counts as newly down, so repeated down events do
        // not fire again.
        if (m_keysHeld.insert(name).second) m_keysDown.insert(std::move(name));
    } else {
        m_keysHeld.erase(name);
    }
}

void Input::mouseMove(float x, float y) {
    m_mouseTopLeft = Vec2(x, y);
    if (!m_mouseTouch.empty() && !isFinished(m_mouseTouch.front().phase))
        moveTouch(m_mouseTouch.front(), toBottomLeft(x, y));
}

void Input::mouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) {
        warnOnce("input: mouse button " + std::to_string(button) + " is not tracked");
        return;
    }
    auto& held = m_mouseHeld[static_cast<size_t>(button)];
    // Repeated events stop here; a second down would otherwise restart the mouse touch.
    if (down == held) return;
    held = down;
    if (down) m_mouseDown[static_cast<size_t>(button)] = true;
    if (button != 0) return;
    if (down) {
        // Only button 0 acts as a touch, starting at the last mouseMove position. Assigning
        // replaces a touch that ended earlier in the same frame, so the list never exceeds one
        // entry.
        m_mouseTouch.assign(1, Touch{0, mousePosition(), Vec2(0.f), Touch::Phase::Began});
    } else if (!m_mouseTouch.empty()) {
        m_mouseTouch.front().phase = Touch::Phase::Ended;
    }
}

void Input::touchEvent(int id, Touch::Phase phase, float x, float y) {
    // With a screen height of 600, y 100 becomes 500. The height is applied on arrival, so a later
    // setScreenSize does not shift stored touches.
    const Vec2 position = toBottomLeft(x, y);
    auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [id](const Touch& t) { return t.fingerId == id; });
    const bool live = it != m_fingers.end() && !isFinished(it->phase);

    if (phase == Touch::Phase::Began || (!live && (phase == Touch::Phase::Moved || phase == Touch::Phase::Stationary))) {
        // A finger put down again in the frame it was lifted starts afresh; a move of a finger we
        // never saw go down is taken as its start, so a lost event does not lose the finger.
        if (live) {
            moveTouch(*it, position);
            return;
        }
        // The finished entry goes first, keeping one entry per finger id.
        if (it != m_fingers.end()) m_fingers.erase(it);
        m_fingers.push_back(Touch{id, position, Vec2(0.f), Touch::Phase::Began});
        return;
    }
    if (!live) {
        warnOnce("input: finger " + std::to_string(id) + " lifted without being down; ignored");
        return;
    }
    moveTouch(*it, position);
    // Set after the move, which may have marked the touch Moved; the final motion stays in its
    // delta.
    if (isFinished(phase)) it->phase = phase;
}

void Input::joyButton(int n, bool down) {
    if (n < 0 || n >= kJoystickButtonCount) {
        warnOnce("input: joystick button " + std::to_string(n) + " is not in the table; ignored");
        return;
    }
    m_joy[static_cast<size_t>(n)] = down;
}

void Input::controllerAxis(ControllerAxis axis, float value) {
    const bool trigger = axis == ControllerAxis::TriggerLeft || axis == ControllerAxis::TriggerRight;
    // std::clamp would let NaN through, so non-finite values become 0 first. Triggers then range
    // from 0 to 1, sticks from -1 to 1.
    if (!std::isfinite(value)) value = 0.f;
    m_controllerAxes[static_cast<size_t>(axis)] = std::clamp(value, trigger ? 0.f : -1.f, 1.f);
}

void Input::controllerReset() {
    // Axis overrides survive this reset.
    m_joy.fill(false);
    m_controllerAxes.fill(0.f);
}

void Input::setAxisOverride(std::string_view name, float value) {
    const auto id = axisId(name);
    if (!id) {
        warnOnce("input: unknown axis \"" + std::string(name) + "\" cannot be overridden");
        return;
    }
    if (!std::isfinite(value)) value = 0.f;
    m_overrides[static_cast<size_t>(*id)] = std::clamp(value, -1.f, 1.f);
}

void Input::clearAxisOverride(std::string_view name) {
    if (const auto id = axisId(name)) m_overrides[static_cast<size_t>(*id)].reset();
}

// ---- helpers -----------------------------------------------------------------------------

Vec2 Input::toBottomLeft(float x, float y) const { return Vec2(x, static_cast<float>(m_height) - y); }

void Input::warnOnce(const std::string& message) const {
    // The whole text is the key, so a message with a number in it appears once per number.
    if (m_warned.insert(message).second) std::cerr << message << '\n';
}

} // namespace engine
