// render/Window.h — the game window and its OpenGL context (SDL2 + libepoxy). Landscape
// 1280×720 by default, or with fitDisplay the largest 16:9 size that leaves a margin of the
// display's usable area; resizable, high-DPI aware (pixels may outnumber points), vsync, and
// switchable to fullscreen on the desktop's own mode (no mode change, so it is quick). Desktop builds get a 3.3 core
// context; TARVOLIN_GLES builds a GLES 3.0 one (the shaders are written for both).
// Opening fails with one clear message when no display is available, so the app can fall
// back to headless. Does not pump events (WindowInput does) and draws nothing itself.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

struct SDL_Window;

namespace tv {

struct WindowDesc {
    std::string title = "Tarvolin";
    int width = 1280;  // window points
    int height = 720;
    bool fitDisplay = false;  // size from the display instead (width/height are then unused)
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // tests that only read pixels back
};

// The window size (points) that fitDisplay picks for a display's usable area.
glm::ivec2 fitWindowToDisplay(glm::ivec2 usable);

class Window {
public:
    static Result<std::unique_ptr<Window>> open(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in window points (what the desktop calls the window size).
    glm::ivec2 size() const;
    // Size in pixels of the drawable; pointer events and the UI overlay use these.
    glm::ivec2 drawableSize() const;
    void swap();
    void setTitle(const std::string& title);
    // Fullscreen on the desktop's mode, or back to the window it was. False when refused.
    bool setFullscreen(bool on);
    bool fullscreen() const;
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace tv
