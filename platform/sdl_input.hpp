#pragma once
// Turns SDL's events into the calls that feed Input, so the rest of the game never sees SDL.
//
// - Keys: SDL key names in lower case ("left shift", "escape", "w"); key repeats are dropped.
// - Mouse: window coordinates; buttons left 0, right 1, middle 2, side 3 and 4. Mouse events that
//   SDL makes up from touches are dropped, since the fingers themselves arrive as touches.
// - Fingers: SDL's normalised positions are scaled by Input's screen size; touches that SDL makes
//   up from the mouse are dropped, since Input already lets the mouse act as a finger.
// - Game controllers: opened when added, closed when removed (which also releases everything
//   they held); buttons by the table in input.hpp; sticks get a dead zone, triggers run 0..1.
//   The caller must initialise SDL with SDL_INIT_GAMECONTROLLER for these events to arrive.
#include <cstdint>
#include <utility>
#include <vector>

#include <SDL_events.h>

namespace engine {

class Input;

// Sticks closer to centre than this fraction of their travel read as 0; beyond it the value is
// rescaled so it still reaches 1 at the edge.
inline constexpr float kStickDeadZone = 0.2f;

// Called by the platform loop for every polled event, after Input::beginFrame() for the frame.
void feedSdlEvent(const SDL_Event& event, Input& input);

// One frame's events at a time, as a desktop pumps them: a release whose press came in the same
// frame (a click, a key tap or a pad press quicker than a frame) is held back to the start of the
// next frame, so the game sees the press for a whole frame instead of not at all.
class SdlFrameEvents {
public:
    // Feeds the releases held back from the last frame; call it after Input::beginFrame().
    void beginFrame(Input& input);
    // Feeds one polled event, or holds it back as above.
    void feed(const SDL_Event& event, Input& input);

private:
    std::vector<std::pair<uint32_t, int64_t>> m_pressed; // what went down this frame
    std::vector<SDL_Event> m_heldBack;
};

// Applies the stick dead zone to a raw SDL axis value (-32768..32767).
float stickValue(int raw);

} // namespace engine
