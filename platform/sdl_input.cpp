/*
 * Translates SDL events into calls on Input, through one switch that hands each kind of event to a
 * small helper. SdlFrameEvents sits in front of that switch: it remembers what was pressed in the
 * current frame and keeps back a matching release until the next beginFrame. That works only if
 * beginFrame runs before the frame's first feed, since it clears the presses and delivers the old
 * releases ahead of newer events.
 */
#include "platform/sdl_input.hpp"

#include "platform/input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

namespace engine {

namespace {

// SDL game controller button → our joystick button number (see input.hpp), or -1.
int joystickButtonFor(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_START: return 10;
    case SDL_CONTROLLER_BUTTON_BACK: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 14;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 15;
    default: return -1;
    }
}

// SDL counts middle as 2 and right as 3, so the numbers can't be passed through with a plain
// offset. Buttons not in the table give -1, which the caller drops.
int mouseButtonFor(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

void feedKey(const SDL_KeyboardEvent& key, Input& input) {
    if (key.repeat) return;
    // The name follows the keyboard layout, as it comes from the key symbol and not the physical
    // position. It is passed on in SDL's own spelling, capitals included. Keys that SDL has no
    // name for give an empty string and are ignored.
    const char* name = SDL_GetKeyName(key.keysym.sym);
    if (name == nullptr || *name == '\0') return;
    input.keyEvent(name, key.type == SDL_KEYDOWN);
}

void feedFinger(const SDL_TouchFingerEvent& finger, Input& input) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    const Touch::Phase phase = finger.type == SDL_FINGERDOWN ? Touch::Phase::Began
                               : finger.type == SDL_FINGERUP ? Touch::Phase::Ended
                                                             : Touch::Phase::Moved;
    // Clamped before scaling, so a touch reported slightly outside the window lands on its edge;
    // 0.25 on a screen 800 wide becomes 200.
    const float x = std::clamp(finger.x, 0.f, 1.f) * static_cast<float>(input.screenWidth());
    const float y = std::clamp(finger.y, 0.f, 1.f) * static_cast<float>(input.screenHeight());
    // Finger ids are small numbers on every platform we ship on; they fit an int.
    input.touchEvent(static_cast<int>(finger.fingerId), phase, x, y);
}

// The opened handle isn't stored here: SDL keeps it, and removeController finds it again by
// instance id.
void addController(int deviceIndex) {
    if (SDL_GameControllerOpen(deviceIndex) == nullptr)
        std::cerr << "input: could not open game controller " << deviceIndex << ": " << SDL_GetError() << '\n';
}

void removeController(SDL_JoystickID instance, Input& input) {
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance))
        SDL_GameControllerClose(controller);
    // The reset runs even when no open controller matches the id, so no button or stick can stay
    // stuck on after a removal.
    input.controllerReset();
}

void feedAxis(const SDL_ControllerAxisEvent& axis, Input& input) {
    switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input.controllerAxis(ControllerAxis::LeftX, stickValue(axis.value)); break;
    // SDL's stick y grows downward; the game's grows upward (forward).
    case SDL_CONTROLLER_AXIS_LEFTY: input.controllerAxis(ControllerAxis::LeftY, -stickValue(axis.value)); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: input.controllerAxis(ControllerAxis::RightX, stickValue(axis.value)); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: input.controllerAxis(ControllerAxis::RightY, -stickValue(axis.value)); break;
    // Triggers rest at 0 and run up to 32767, so they skip the stick dead zone; a negative reading
    // counts as 0.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        input.controllerAxis(ControllerAxis::TriggerLeft, std::max(0, static_cast<int>(axis.value)) / 32767.f);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        input.controllerAxis(ControllerAxis::TriggerRight, std::max(0, static_cast<int>(axis.value)) / 32767.f);
        break;
    default: break;
    }
}

} // namespace

// Rescaling what lies beyond the dead zone avoids a jump at its edge: a raw 16384 is about 0.5 and
// gives (0.5 - 0.2) / 0.8 = 0.375, with the sign put back at the end. The clamp is for -32768,
// which would otherwise fall just below -1.
float stickValue(int raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    const float magnitude = std::fabs(v);
    if (magnitude < kStickDeadZone) return 0.f;
    return std::copysign((magnitude - kStickDeadZone) / (1.f - kStickDeadZone), v);
}

void feedSdlEvent(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: feedKey(event.key, input); break;

    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        input.mouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = mouseButtonFor(event.button.button);
        if (button < 0) break;
        // The pointer is moved first, so that the press or release counts at the place where it
        // happened even if no motion event came before it.
        input.mouseMove(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        input.mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: feedFinger(event.tfinger, input); break;

    // For an added device SDL gives a device index here, but for a removed one an instance id; the
    // two are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED: addController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: removeController(event.cdevice.which, input); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int n = joystickButtonFor(event.cbutton.button);
        if (n >= 0) input.joyButton(n, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: feedAxis(event.caxis, input); break;

    default: break;
    }
}

namespace {

// What a press or a release is of: its kind and which key, button or pad button; none for others.
std::optional<std::pair<uint32_t, int64_t>> pressIdentity(const SDL_Event& e) {
    // A press and its release must yield equal pairs, so both carry the type of the press.
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return std::pair<uint32_t, int64_t>{SDL_KEYDOWN, e.key.keysym.sym};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return std::pair<uint32_t, int64_t>{SDL_MOUSEBUTTONDOWN, e.button.button};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Pad and button share one number. A button fits in a byte, so pads can't collide: button
        // 3 on pad 2 is 2 * 256 + 3 = 515.
        return std::pair<uint32_t, int64_t>{SDL_CONTROLLERBUTTONDOWN, int64_t(e.cbutton.which) * 256 + e.cbutton.button};
    default: return std::nullopt;
    }
}

bool isRelease(const SDL_Event& e) {
    return e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_CONTROLLERBUTTONUP;
}

} // namespace

void SdlFrameEvents::beginFrame(Input& input) {
    m_pressed.clear();
    std::vector<SDL_Event> held;
    // Swapped out so the list is empty for the new frame. The releases go straight to
    // feedSdlEvent, not through feed, and so can't be held back again.
    held.swap(m_heldBack);
    for (const SDL_Event& e : held) feedSdlEvent(e, input);
}

void SdlFrameEvents::feed(const SDL_Event& event, Input& input) {
    const auto id = pressIdentity(event);
    // Only a release whose press came in this frame waits. A key held down since an earlier frame
    // is released at once.
    if (id && isRelease(event) && std::find(m_pressed.begin(), m_pressed.end(), *id) != m_pressed.end()) {
        m_heldBack.push_back(event);
        return;
    }
    // For down, up, down within one frame, the held-back up is dropped and both downs are fed, so
    // the key is still down when the next frame begins.
    if (id && !isRelease(event)) {
        // Pressed again after a quick release: it is down, and the held-back release is void.
        std::erase_if(m_heldBack, [&](const SDL_Event& e) { return pressIdentity(e) == id; });
        m_pressed.push_back(*id);
    }
    feedSdlEvent(event, input);
}

} // namespace engine
