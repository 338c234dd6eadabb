#include "platform/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"

namespace tv {

namespace {

// SDL falls back to an invisible offscreen driver when there is no display; a player would
// see nothing, so that counts as no display unless someone asked for it by name.
bool invisibleDriverNotAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

constexpr float kDisplayShare = 0.9f;  // of the usable area: room for the title bar and a margin
constexpr glm::ivec2 kSmallest{640, 360};

}  // namespace

glm::ivec2 fitWindowToDisplay(glm::ivec2 usable) {
    if (usable.x <= 0 || usable.y <= 0) return {1280, 720};
    const float w = std::min(usable.x * kDisplayShare, usable.y * kDisplayShare * 16.0f / 9.0f);
    const int width = static_cast<int>(std::lround(w));
    glm::ivec2 size{width, static_cast<int>(std::lround(width * 9.0f / 16.0f))};
    // A display smaller than the smallest window still gets the smallest that fits it.
    return glm::min(glm::max(size, kSmallest), usable);
}

Result<std::unique_ptr<Window>> Window::open(const WindowDesc& desc) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // fingers arrive once, as fingers
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("window: no display available (") + SDL_GetError() + ")");
    if (invisibleDriverNotAskedFor()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("window: no display available (DISPLAY is not set)");
    }

#ifdef TARVOLIN_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A full-scale view without multisampling draws straight into the window, so the window
    // gets a depth buffer; without one the renderer draws offscreen and copies (RenderTargets).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    glm::ivec2 size{desc.width, desc.height};
    if (desc.fitDisplay) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = fitWindowToDisplay({usable.w, usable.h});
    }
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                  size.y, flags);
    if (!w->window_) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // no such visual: the renderer copes without
        w->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                      size.y, flags);
    }
    if (!w->window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("window: cannot open a window (" + why + ")");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("window: cannot create an OpenGL 3.3 context (") + SDL_GetError() + ")");
    if (SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0) != 0 && desc.vsync)
        Log::info("window: vsync not available, frames are not paced");
    Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::setFullscreen(bool on) {
    if (on == fullscreen()) return true;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Log::warning(std::string("window: fullscreen refused (") + SDL_GetError() + ")");
    return false;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

}  // namespace tv
