/*
 * Opens an SDL window with an OpenGL context and looks after both until destruction. Create does
 * the bulk of the work: it sets SDL's hints, starts video, fits the size to the screen, then tries
 * two kinds of context in turn and keeps the first that works. The order matters, because SDL
 * reads hints and GL attributes when the driver, window or context is made. The remaining methods
 * act on the window and context Create left behind, and fullscreen state is asked of SDL, not
 * stored.
 */
#include "platform/sdl/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform::sdl {

engine::Result<std::unique_ptr<GlWindow>> GlWindow::Create(const WindowSettings& s) {
    using R = engine::Result<std::unique_ptr<GlWindow>>;
    auto fail = [](std::string what) { return R::Fail(std::move(what)); };
    if (s.offscreen) {
        // The choice must be made before the video subsystem starts; an already running one with
        // another driver is shut down first.
        const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        if (current && std::string(current) != "offscreen") SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Stops SDL from inventing mouse events for touches and touches for mouse events, so one press
    // doesn't arrive twice in two forms.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->offscreen_ = s.offscreen;

    int width = s.width, height = s.height;
    SDL_Rect usable;
    if (!s.offscreen && !s.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.h > 0 && (height > usable.h || width > usable.w)) {
        // A window taller than the screen cannot be played; shrink it, keeping its shape.
        const float k = std::min(static_cast<float>(usable.w) / static_cast<float>(width),
                                 static_cast<float>(usable.h) / static_cast<float>(height)) *
                        0.92f;
        width = std::max(64, static_cast<int>(static_cast<float>(width) * k));
        height = std::max(64, static_cast<int>(static_cast<float>(height) * k));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (s.offscreen) flags |= SDL_WINDOW_HIDDEN;

    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                          {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};
    if (s.preferEs) std::swap(attempts[0], attempts[1]);
    std::string why;
    // The window is made anew for each attempt because SDL picks its pixel format from the
    // attributes at creation. Resetting them first keeps one attempt's settings out of the next.
    // `why` holds just the latest failure, so that is the one reported when both fail.
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The window's own framebuffer is asked for no depth or stencil bits; SDL would otherwise
        // request a depth buffer by default.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w->window_) {
            why = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            // Records what was obtained, not what was preferred: without `preferEs`, a driver
            // lacking 3.3 core still ends up here with `es_` true.
            w->es_ = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            break;
        }
        why = std::string("no ") + a.name + " context: " + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    // The swap interval and glGetString both act on the current context, so this comes first.
    // glGetString may return null, which std::string can't be built from, hence the "?".
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (!s.offscreen) SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->description_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?") +
                      " (" + SDL_GetCurrentVideoDriver() + ")";
    return R::Ok(std::move(w));
}

// The context is deleted before the window it was created for, and video is released last.
GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GlWindow::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

bool GlWindow::SetIcon(const unsigned char* png, std::size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png, size)) return false;
    // Set between the two read calls, this makes libpng convert any PNG, palette or grey included,
    // to 8-bit RGBA. PNG_IMAGE_SIZE depends on it too, so the buffer must be sized afterwards.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    // The surface borrows `pixels` instead of copying them, so the vector has to outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    // SDL copies the pixels into the window's icon property.
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool GlWindow::IsFullscreen() const {
    // SDL's desktop-fullscreen flag includes the plain fullscreen bit, so this test is true for
    // either kind.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool GlWindow::ToggleFullscreen() {
    // The desktop's own resolution, never a mode change: leaving it puts the window back as it
    // was.
    return SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           0;
}

void GlWindow::Swap() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
}

}  // namespace platform::sdl
