#pragma once
// The game window with its OpenGL context; the event loop reads SDL events from sdlWindow().
#include <glm/glm.hpp>

#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Window {
public:
    // A resizable window with a GL 3.3 core (or GLES 3.0) context made current. offscreen uses SDL's
    // "offscreen" video driver, so Mesa renders in software with no display. nullptr with a message
    // when no GL context can be had.
    static std::unique_ptr<Window> create(int width, int height, bool offscreen, std::ostream& err,
                                          const std::string& title = "zolt");
    // Releases the context and the window, then SDL video (SDL counts its users).
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Window size in screen coordinates (what mouse and touch positions use).
    glm::ivec2 size() const;
    // Framebuffer size in pixels (larger than size() on high-density screens).
    glm::ivec2 drawableSize() const;
    // Desktop fullscreen and back; the lead's F11 handler calls it.
    void toggleFullscreen();
    // Whether the last toggle took effect into fullscreen.
    bool fullscreen() const { return m_fullscreen; }
    // Shows the frame just drawn. With no screen the frame stays in the back buffer, where the
    // screenshots read it: a swap there only piles up buffers (Mesa's EGL pbuffer keeps each one).
    void swap();
    // Before GL work when another context may have been made current.
    void makeCurrent();
    // True when the context is OpenGL ES (shaders then take the "300 es" prefix).
    bool isGles() const { return m_gles; }
    // For the event loop and SDL calls the lead makes.
    SDL_Window* sdlWindow() const { return m_window; }

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    bool m_gles = false;
    bool m_noScreen = false; // SDL's offscreen driver: nobody sees the frame
};

} // namespace engine
