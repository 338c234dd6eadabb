// render/Window.h — the game window and its OpenGL context (SDL2 + libepoxy). Landscape
// 1280×720 by default, resizable, high-DPI aware, vsync. Desktop builds get a 3.3 core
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
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // tests that only read pixels back
};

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
    SDL_Window* sdl() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace tv
