// An SDL window with an OpenGL context made current: OpenGL 3.3 core where the driver has it,
// OpenGL ES 3.0 otherwise. With `offscreen`, SDL's offscreen video driver gives a real context
// (Mesa through EGL) on a machine without a display, which is how screenshots and rendering tests
// draw.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Result.h"

struct SDL_Window;

namespace platform::sdl {

struct WindowSettings {
    int width = 540;  // logical size; portrait 9:16
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool offscreen = false;
    bool vsync = true;
    // Ask for OpenGL ES 3.0 first (to check that the shaders also build for WebGL 2).
    bool preferEs = false;
    std::string title = "Tanglewire";

    // A hidden 16x16 window of the offscreen driver: frames go to framebuffers of their own, the
    // window only carries the context.
    static WindowSettings ContextOnly() {
        WindowSettings s;
        s.offscreen = true;
        s.width = 16;
        s.height = 16;
        s.resizable = false;
        return s;
    }
};

class GlWindow {
public:
    // Fails, saying why, when no window or no context can be had (no display, no GL).
    static engine::Result<std::unique_ptr<GlWindow>> Create(const WindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    void* Context() const { return context_; }
    // Size of the drawable in pixels (larger than the logical size on high-DPI screens).
    void DrawableSize(int& w, int& h) const;
    void Swap();
    void MakeCurrent() const;
    // The icon the window manager shows for the window, from a PNG in memory; false (the
    // system's default icon stays) when the bytes are not a PNG.
    bool SetIcon(const unsigned char* png, std::size_t size);
    bool IsFullscreen() const;
    // Between the window and the whole screen (F11, Alt+Enter); false when the system refused.
    bool ToggleFullscreen();
    bool IsEs() const { return es_; }
    const std::string& Description() const { return description_; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool offscreen_ = false;
    std::string description_;
};

}  // namespace platform::sdl
