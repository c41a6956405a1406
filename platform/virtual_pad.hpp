#pragma once
// A gamepad that exists only in software, plugged in through SDL's own device path: the game sees
// it arrive, open and press buttons exactly as it sees a real pad. Scripts use it to test the
// gamepad in a real window, including a pad plugged in mid-battle.
#include <memory>
#include <string>

#include "platform/input.hpp"

namespace engine {

class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugs the pad in (SDL then reports a new controller); false with the reason when SDL cannot.
    bool plug(std::string& error);
    // Pulls it out: SDL reports the controller gone, so nothing it held stays pressed.
    void unplug();
    bool plugged() const;
    // A button by the game's numbers (input.hpp): 6 and 7 are the triggers, pulled all the way.
    bool button(int n, bool down, std::string& error);
    // A stick or trigger as the game reads it: -1..1 with up = +1, triggers 0..1.
    bool axis(ControllerAxis axis, float value, std::string& error);

private:
    struct Device;
    std::unique_ptr<Device> m_device;
};

} // namespace engine
