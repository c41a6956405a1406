/*
 * Opens an SDL window with a GL context and looks after both until the Window is destroyed. create
 * starts SDL video, makes the window, tries a core context and then an ES one, and checks the
 * version it got. Each failure on the way undoes the earlier steps in reverse order and returns
 * nullptr. Only when everything has worked is a Window built, and its destructor takes over the
 * same cleanup.
 */
#include "platform/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <ostream>
#include <string_view>

namespace engine {

namespace {

// The drawing surface: 8-bit colour and a 24-bit depth buffer (a 16-bit one is too coarse for the
// feet of far rocks on the ground, which flicker where they meet it).
void setSurfaceAttributes() {
    // Needed before the window is made and again in each tryContext, which resets all GL
    // attributes first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// Asks SDL for a context of one kind; returns it made current, or nullptr.
void* tryContext(SDL_Window* window, bool gles) {
    // Clears what an earlier attempt asked for, so the ES request starts from SDL's defaults and
    // not from leftover core settings.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    setSurfaceAttributes();
    void* ctx = SDL_GL_CreateContext(window);
    // A context that cannot be made current is useless to the caller, so it is deleted and counts
    // as a failed attempt.
    if (ctx && SDL_GL_MakeCurrent(window, ctx) != 0) {
        SDL_GL_DeleteContext(ctx);
        ctx = nullptr;
    }
    return ctx;
}

} // namespace

std::unique_ptr<Window> Window::create(int width, int height, bool offscreen, std::ostream& err,
                                       const std::string& title) {
    if (width < 1 || height < 1) {
        err << "window: size " << width << "x" << height << " is invalid, using 1280x720\n";
        width = 1280;
        height = 720;
    }
    // SDL picks its video driver while the subsystem starts, so the hint must come first. Override
    // priority makes it win over a driver named in the environment.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err << "window: cannot start SDL video: " << SDL_GetError() << "\n";
        return nullptr;
    }
    // The GL attributes must be set before the window exists: the surface's depth and colour
    // sizes are fixed when the window is made, whatever the context asks for later.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    setSurfaceAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdl) {
        err << "window: cannot open a GL window on the '" << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?")
            << "' video driver: " << SDL_GetError() << "\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    bool gles = false;
    void* ctx = tryContext(sdl, false);
    if (!ctx) {
        // Copied now because the second attempt can replace SDL's error text, and the message
        // below reports both reasons.
        const std::string coreError = SDL_GetError();
        gles = true;
        ctx = tryContext(sdl, true);
        if (!ctx) {
            err << "window: no OpenGL 3.3 core context (" << coreError << ") and no OpenGL ES 3.0 context ("
                << SDL_GetError() << ")\n";
            SDL_DestroyWindow(sdl);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    // epoxy gives major * 10 + minor, so 33 is 3.3 and 30 is 3.0. It asks the current context,
    // which tryContext has already set.
    const int version = epoxy_gl_version();
    if (version < 30 || (!gles && version < 33)) {
        err << "window: the GL context is too old (version " << version / 10 << "." << version % 10 << ")\n";
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Applies to the current context: 1 waits for the screen's refresh at each swap, 0 does not
    // wait.
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    w->m_window = sdl;
    w->m_context = ctx;
    w->m_gles = gles;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver is running instead of trusting the offscreen argument, as the
    // environment can select that driver too. The null check comes first because string_view
    // cannot be built from null.
    w->m_noScreen = driver && std::string_view(driver) == "offscreen";
    return w;
}

Window::~Window() {
    if (m_context) {
        // The context is released before it is deleted, and the window goes after it because the
        // context was made for that window.
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

void Window::toggleFullscreen() {
    const Uint32 mode = m_fullscreen ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The flag flips only when SDL reports success, so after a refusal the next call tries the
    // same change again.
    if (SDL_SetWindowFullscreen(m_window, mode) == 0) m_fullscreen = !m_fullscreen;
}

void Window::swap()
{
    if (m_noScreen) {
        // Waits until the GL commands issued so far have finished, since no swap follows to
        // present the frame.
        glFinish();
        return;
    }
    SDL_GL_SwapWindow(m_window);
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(m_window, m_context); }

} // namespace engine
