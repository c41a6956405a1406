#pragma once
// The game on a desktop: SDL's video, game controllers and events, one window with its GL
// view, and the event pump that feeds the engine's input. The program meets SDL only here.
#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>

namespace engine {

class Engine;
class GlView;
class SdlFrameEvents;
class Window;

class Desktop {
public:
    // Opens a window of that size on the display; nullptr with the reason on err when there is no
    // display to open it on (SDL falling back to its offscreen or dummy driver counts as none).
    static std::unique_ptr<Desktop> open(int width, int height, std::ostream& err);
    // Closes the window, then SDL.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Feeds this frame's events to the engine (keys, mouse, touches, pads, quit, resize; F11 toggles
    // fullscreen) and returns the real seconds since the last frame, at most a tenth of a second so a
    // dragged window does not jump the game.
    float pumpEvents(Engine& engine);
    // Shows the frame just drawn.
    void present();
    // The view the engine draws into.
    GlView& view() { return *m_view; }

private:
    Desktop() = default;

    std::unique_ptr<Window> m_window;
    std::unique_ptr<GlView> m_view;
    std::optional<std::chrono::steady_clock::time_point> m_lastFrame;
    std::unique_ptr<SdlFrameEvents> m_events;
};

} // namespace engine
