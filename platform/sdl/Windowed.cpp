#include "platform/sdl/Windowed.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <charconv>
#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"
#include "engine/frontend/FramePacer.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/BackKey.h"
#include "engine/input/PointerEvents.h"
#include "engine/input/TextInput.h"
#include "engine/render/RenderWorld.h"
#include "platform/gl/UiDrawing.h"
#include "platform/openal/AudioDevice.h"
#include "platform/openal/OpenAlAudioBackend.h"
#include "platform/sdl/Haptics.h"
#include "platform/sdl/PointerInput.h"

// The window's icon, built in from dist/icons (cmake/EmbedFile.cmake).
extern const unsigned char tw_window_icon_png[];
extern const std::size_t tw_window_icon_png_size;

namespace platform {

namespace {

// Input usually changes what is shown, and a window the system uncovered or resized needs its
// pixels again; focus, the pointer entering and the like change nothing on screen.
bool AsksForAFrame(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    return true;
                default:
                    return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        // SDL sends these two when render targets or the graphics device lost their contents, so
        // the picture has to be made again.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            return true;
        default:
            return false;
    }
}

// The window's class: the desktop entry's name, so the desktop pairs the window with it.
constexpr const char* kWindowClass = "org.tanglewire.Tanglewire";

// Whether the player is looking at the window: it may be unfocused and minimised at once, and
// is back only when neither holds.
struct AwayState {
    bool unfocused = false;
    bool minimised = false;
    bool Any() const { return unfocused || minimised; }
    void Apply(Uint8 windowEvent) {
        switch (windowEvent) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised = false;
                break;
            default:
                break;
        }
    }
};

}  // namespace

WindowKey KeyAction(int key, int modifiers) {
    switch (key) {
        case SDLK_F11:
            return WindowKey::ToggleFullscreen;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return (modifiers & KMOD_ALT) != 0 ? WindowKey::ToggleFullscreen : WindowKey::None;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return WindowKey::Back;
        case SDLK_F1:
            return WindowKey::Console;
        default:
            return WindowKey::None;
    }
}

// Reads digits on both sides of the first x: "720x1280" gives 720 and 1280. "720x1280x2" fails,
// because the second number stops at the next x, short of the end of the text.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* b = text.data();
    const char* e = text.data() + text.size();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, e, h);
    // The end pointers are compared as well as the error codes, since from_chars reports success
    // after reading only a prefix, as in "720px".
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != e)
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    // Written only after all checks passed, so callers can preset defaults and ignore the result.
    width = w;
    height = h;
    return true;
}

// Goes from cheap checks to the costly one: the environment first, then a trial start of SDL's
// video.
engine::Status DisplayAvailable() {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && (std::string(forced) == "offscreen" || std::string(forced) == "dummy")) {
        return engine::Status::Fail(std::string("SDL_VIDEODRIVER is '") + forced + "'");
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        return engine::Status::Fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return engine::Status::Fail(std::string("SDL cannot start video: ") + SDL_GetError());
    }
    // SDL counts subsystem starts, so this undoes only the trial above and leaves video running if
    // somebody else had started it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return engine::Status::Ok();
}

std::vector<sdl::ConsoleOption> EngineDebugOptions() {
    std::vector<sdl::ConsoleOption> out;
    for (const engine::DebugOption& o : engine::DebugOptions::All()) {
        out.push_back({o.category, o.name, o.run, {}, o.confirm});
    }
    return out;
}

engine::Status RunWindowed(engine::Runtime& rt, const WindowedOptions& options) {
    // The desktop's name for the window, which pairs it with the desktop entry and its icon.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    auto openedWindow = sdl::GlWindow::Create(options.window);
    if (!openedWindow) return engine::Status::Fail(openedWindow.error());
    const std::unique_ptr<sdl::GlWindow> window = openedWindow.take();
    if (!window->SetIcon(tw_window_icon_png, tw_window_icon_png_size)) {
        engine::Log::Warning("window: the icon could not be read");
    }
    auto createdRenderer = gl::GlRenderer::Create(options.renderer);
    if (!createdRenderer) return engine::Status::Fail(createdRenderer.error());
    const std::unique_ptr<gl::GlRenderer> renderer = createdRenderer.take();
    engine::Log::Info("window: " + window->Description());
    auto audio = openal::AudioDevice::OpenDefault();
    sdl::Haptics haptics;
    std::unique_ptr<sdl::DebugConsole> console;
    if (options.debugConsole) {
        console = sdl::DebugConsole::Create(window->Handle(), window->Context(), window->IsEs());
        if (!console) engine::Log::Warning("window: the debug console could not start");
    }

    auto& world = rt.GetService<engine::render::RenderWorld>();
    auto& feed = rt.GetService<engine::input::PointerFeed>();
    auto& back = rt.GetService<engine::input::BackKey>();
    // The keyboard's text and the system clipboard, for a text field that wants them.
    auto& text = rt.GetService<engine::input::TextInput>();
    text.requestClipboard = [&text] {
        char* held = SDL_GetClipboardText();
        text.Paste(held ? held : "");
        SDL_free(held);
    };
    text.copyToClipboard = [](const std::string& copied) {
        if (SDL_SetClipboardText(copied.c_str()) != 0)
            engine::Log::Warning(std::string("window: the clipboard refused the text: ") +
                                 SDL_GetError());
    };
    text.wantedChanged = [](bool wanted) {
        if (wanted) SDL_StartTextInput();
    };
    // The runtime outlives the window: its text input must not call into SDL once it is gone.
    struct TextBackendReset {
        engine::input::TextInput& input;
        ~TextBackendReset() {
            input.requestClipboard = nullptr;
            input.copyToClipboard = nullptr;
            input.wantedChanged = nullptr;
        }
    } textBackendReset{text};
    engine::FramePacer pacer(rt, renderer.get());
    const auto uiDrawing = gl::InstallUiDrawing(rt);
    openal::OpenAlAudioBackend audioBackend(*audio);
    rt.GetService<engine::Audio>().SetBackend(&audioBackend);
    rt.GetService<engine::Haptics>().SetBackend(&haptics);
    sdl::PointerInput pointers;
    WindowedContext ctx{*window, *renderer, *audio, haptics};
    ctx.console = console.get();
    if (options.onStart) options.onStart(ctx);

    auto refreshSize = [&] {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window->Handle(), &ww, &wh);
        window->DrawableSize(dw, dh);
        pointers.SetWindowSize(ww, wh, dw, dh);
        renderer->SetTarget(0, dw, dh);
        pacer.Invalidate();
        rt.screen.width = dw;
        rt.screen.height = dh;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window->Handle()), &ddpi, nullptr,
                              nullptr) == 0 &&
            ddpi > 0) {
            rt.screen.dpi = ddpi * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        }
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window->Handle()), &mode) == 0 &&
            mode.refresh_rate > 0) {
            rt.screen.refreshRate = mode.refresh_rate;
        }
    };
    refreshSize();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto nowSeconds = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    const bool vsync = SDL_GL_GetSwapInterval() != 0;
    AwayState away;
    int frames = 0;
    bool running = true;

    // The player left: a finger or button held is let go in one last frame (no release would
    // come back), then the sound stops. Back: the time away is no game time, and the screen is
    // drawn afresh.
    auto leave = [&] {
        if (pointers.ReleaseAll(feed)) pacer.RunFrame(nowSeconds());
        audio->SetMuted(true);
        ctx.away = true;
        engine::Log::Info("window: paused while the player is away");
    };
    auto comeBack = [&] {
        audio->SetMuted(false);
        pacer.RestartClock();
        pacer.Invalidate();
        ctx.away = false;
        engine::Log::Info("window: resumed");
    };

    auto handle = [&](const SDL_Event& e) {
        if (AsksForAFrame(e)) pacer.Invalidate();
        if (e.type == SDL_WINDOWEVENT) {
            const bool wasAway = away.Any();
            away.Apply(e.window.event);
            if (away.Any() && !wasAway) leave();
            if (!away.Any() && wasAway) comeBack();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
        }
        // F1 closes the console too while it has the keyboard.
        if (console && e.type == SDL_KEYDOWN && !e.key.repeat &&
            KeyAction(e.key.keysym.sym, e.key.keysym.mod) == WindowKey::Console) {
            console->Toggle();
            return;
        }
        if (console && console->HandleEvent(e)) return;
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                break;
            case SDL_TEXTINPUT:
                if (text.Wanted()) text.Type(e.text.text);
                break;
            case SDL_KEYDOWN:
                // Keys of a text field, held ones repeating as in any text box.
                if (text.Wanted()) {
                    const SDL_Keycode key = e.key.keysym.sym;
                    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                    if (key == SDLK_BACKSPACE) {
                        text.Erase();
                        break;
                    }
                    if (ctrl && key == SDLK_v) {
                        text.RequestClipboard();
                        break;
                    }
                    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) &&
                        (e.key.keysym.mod & KMOD_ALT) == 0 && !e.key.repeat) {
                        text.Submit();
                        break;
                    }
                }
                if (e.key.repeat) break;
                switch (KeyAction(e.key.keysym.sym, e.key.keysym.mod)) {
                    case WindowKey::ToggleFullscreen:
                        if (!window->ToggleFullscreen()) {
                            engine::Log::Warning(std::string("window: full screen refused: ") +
                                                 SDL_GetError());
                        }
                        break;
                    case WindowKey::Back:
                        back.Press();
                        break;
                    case WindowKey::Console:  // taken above
                    case WindowKey::None:
                        break;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                haptics.Reopen();
                break;
            default:
                // A window the player is not looking at takes no touches: hovering over it
                // while it is unfocused must not start a drag when the player comes back.
                if (!away.Any()) pointers.Handle(e, feed);
                break;
        }
    };

    while (running && !rt.QuitRequested()) {
        SDL_Event e;
        if (away.Any()) {
            // Nothing runs until the player is back: sleep in the event queue.
            if (options.onAway) options.onAway(ctx);
            if (SDL_WaitEventTimeout(&e, kAwayWakeMilliseconds)) handle(e);
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (away.Any()) continue;
        if (pointers.TakeThreeFingerTap() && console) console->Toggle();

        const double now = nowSeconds();
        if (options.onFrame) options.onFrame(ctx);
        const bool consoleShown = console && console->Visible();
        if (consoleShown) pacer.Invalidate();  // it draws over a frame, so it needs a fresh one
        // The render phase inside the frame draws the scene and the UI into the window, if it
        // changed.
        const bool drew = pacer.RunFrame(now);
        if (consoleShown) {
            console->Draw(options.consoleOptions ? options.consoleOptions() : EngineDebugOptions());
        }
        haptics.Update();
        if (drew) {
            window->Swap();
            ++ctx.framesDrawn;
        }
        if (!vsync || !drew) {
            // Nothing paces us (no vertical sync, or nothing was swapped): wait out the rest of
            // a 60 Hz frame, waking at once for input.
            const double spent = nowSeconds() - now;
            if (spent < 1.0 / 60.0) {
                SDL_WaitEventTimeout(nullptr, static_cast<int>((1.0 / 60.0 - spent) * 1000.0));
            }
        }
        if (options.maxFrames >= 0 && ++frames >= options.maxFrames) break;
    }
    world.RemoveContributor(uiDrawing);
    rt.GetService<engine::Audio>().SetBackend(nullptr);
    rt.GetService<engine::Haptics>().SetBackend(nullptr);
    console.reset();
    return engine::Status::Ok();
}

}  // namespace platform
