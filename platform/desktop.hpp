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

// The game seconds a frame of the window advances: the real seconds since the last frame, at most a
// tenth of a second so a dragged window does not jump the game, except that the planned work in
// them counts in full: the shaders' preparation behind the start-up splash and the scene loads
// behind the loading cover. The splash's second and the cover's time then run while that work is
// done, rather than starting after it.
float frameSeconds(float elapsed, float planned);

// The window's clock from frame to frame: what is planned in each stretch between two frames. The
// stretch of the frame that loaded a scene and that of the scene's first frame run behind the
// cover and are planned whole; the shaders' preparation is planned for the time it took.
class FrameClock {
public:
    // The game seconds of the stretch just ended: its real seconds, whether a scene was loaded
    // in it, and the seconds spent preparing shaders in it.
    float next(float elapsed, bool sceneLoaded, float prepared);

private:
    bool m_sceneFirstFrame = false; // the stretch now running holds a loaded scene's first frame
};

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
    // fullscreen) and returns the frame's seconds (frameSeconds above).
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
    FrameClock m_clock;
};

} // namespace engine
