/*
 * Drives a virtual SDL joystick whose buttons and axes are numbered like SDL's controller ones.
 * plug attaches the device and opens it, button and axis write to the open handle, and unplug
 * closes and detaches it. m_device is set only once both steps of plug have worked, so a non-null
 * m_device means a usable handle. SDL applies the written values at its next joystick update,
 * which pumping events normally does. Methods that can fail return false and fill in error, and
 * leave error alone on success.
 */
#include "platform/virtual_pad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

struct VirtualPad::Device {
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

namespace {

// The game's button numbers → SDL's controller buttons (the order SDL maps a virtual pad's
// buttons in); -1 for the triggers, which are axes.
int sdlButtonFor(int n)
{
    // 6 and 7 also end in the default, so button has to send them to axis before it asks here.
    switch (n) {
    case 0: return SDL_CONTROLLER_BUTTON_A;
    case 1: return SDL_CONTROLLER_BUTTON_B;
    case 2: return SDL_CONTROLLER_BUTTON_X;
    case 3: return SDL_CONTROLLER_BUTTON_Y;
    case 4: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case 5: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case 8: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case 9: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case 10: return SDL_CONTROLLER_BUTTON_START;
    case 11: return SDL_CONTROLLER_BUTTON_BACK;
    case 12: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case 13: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case 14: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case 15: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return -1;
    }
}

int sdlAxisFor(ControllerAxis a)
{
    switch (a) {
    case ControllerAxis::LeftX: return SDL_CONTROLLER_AXIS_LEFTX;
    case ControllerAxis::LeftY: return SDL_CONTROLLER_AXIS_LEFTY;
    case ControllerAxis::RightX: return SDL_CONTROLLER_AXIS_RIGHTX;
    case ControllerAxis::RightY: return SDL_CONTROLLER_AXIS_RIGHTY;
    case ControllerAxis::TriggerLeft: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case ControllerAxis::TriggerRight: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    }
    return -1;
}

} // namespace

VirtualPad::VirtualPad() = default;

// SDL would keep the virtual device attached after this object is gone, so it is pulled out here;
// unplug does nothing when no pad is in.
VirtualPad::~VirtualPad() { unplug(); }

bool VirtualPad::plugged() const { return m_device != nullptr; }

bool VirtualPad::plug(std::string& error)
{
    // Plugging in twice keeps the first device rather than attaching a second.
    if (m_device) return true;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        error = "the virtual gamepad needs SDL's game controllers, which only a windowed run starts";
        return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Shifting 1 by the count and subtracting 1 sets one bit for each button; with 6 axes the mask
    // below is 0x3F.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1; // joystick button i is controller button i
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "zolt virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = std::string("SDL could not plug in a virtual gamepad: ") + SDL_GetError();
        return false;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        error = std::string("SDL could not open the virtual gamepad: ") + SDL_GetError();
        // The device is already attached at this point, so a failed open has to take it out again
        // or SDL would go on listing a pad that nobody holds.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    m_device = std::make_unique<Device>(Device{index, joystick});
    return true;
}

void VirtualPad::unplug()
{
    if (!m_device) return;
    // Read before the close, because the handle is no longer valid after it and the search below
    // needs the id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(m_device->joystick);
    SDL_JoystickClose(m_device->joystick);
    // The device index may have moved since the pad was plugged: find it by its instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    m_device.reset();
}

bool VirtualPad::button(int n, bool down, std::string& error)
{
    if (!m_device) {
        error = "the virtual gamepad is not plugged in (pad plug)";
        return false;
    }
    // A trigger has no half-way state here: down sends 1 and up sends 0 through axis, which also
    // reports any error.
    if (n == 6 || n == 7)
        return axis(n == 6 ? ControllerAxis::TriggerLeft : ControllerAxis::TriggerRight, down ? 1.f : 0.f, error);
    const int b = sdlButtonFor(n);
    if (b < 0) {
        error = "no gamepad button " + std::to_string(n);
        return false;
    }
    if (SDL_JoystickSetVirtualButton(m_device->joystick, b, down ? SDL_PRESSED : SDL_RELEASED) < 0) {
        error = std::string("SDL refused the button: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool VirtualPad::axis(ControllerAxis a, float value, std::string& error)
{
    if (!m_device) {
        error = "the virtual gamepad is not plugged in (pad plug)";
        return false;
    }
    const bool trigger = a == ControllerAxis::TriggerLeft || a == ControllerAxis::TriggerRight;
    // NaN and infinities count as 0, the rest position of a stick, because NaN would pass through
    // clamp unchanged. Triggers cannot go below 0.
    float v = std::clamp(std::isfinite(value) ? value : 0.f, trigger ? 0.f : -1.f, 1.f);
    // SDL's stick y grows downward; the game's grows upward.
    if (a == ControllerAxis::LeftY || a == ControllerAxis::RightY) v = -v;
    // Scaling by 32767 keeps both ends inside Sint16, also after the sign flip. LeftY at 0.5
    // becomes -0.5, then -16383.5, and is sent as -16384 because lround rounds halves away from
    // zero.
    const auto raw = Sint16(std::lround(v * 32767.f));
    if (SDL_JoystickSetVirtualAxis(m_device->joystick, sdlAxisFor(a), raw) < 0) {
        error = std::string("SDL refused the axis: ") + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace engine
