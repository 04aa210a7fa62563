// The desktop game loop: an SDL window with the OpenGL renderer installed as the render model's
// backend, real time, SDL input into the engine's pointer feed, OpenAL audio, haptics, and the
// debug console. It keeps a desktop's habits: F11 and Alt+Enter switch full screen, Escape (and
// the back key a phone reports) is the engine's back key, and a window that loses the player
// (unfocused, minimised) pauses: no frames, no drawing, no sound, until the player is back. app/
// calls RunWindowed with a runtime whose game is set up. The backends are installed into the
// engine's models for the run: the renderer into the render world (with the UI drawn over the
// scene), OpenAL into engine::Audio, rumble into engine::Haptics, SDL pointer events into
// engine::PointerDevice (and the plain feed of engine/input/PointerEvents.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/DebugConsole.h"
#include "platform/sdl/GlWindow.h"

namespace engine {
class Runtime;
}

namespace platform {

namespace openal {
class AudioDevice;
}
namespace sdl {
class Haptics;
}

struct WindowedContext {
    sdl::GlWindow& window;
    gl::GlRenderer& renderer;
    openal::AudioDevice& audio;
    sdl::Haptics& haptics;
    // Null unless the console is offered (WindowedOptions::debugConsole) and could start.
    sdl::DebugConsole* console = nullptr;
    // Frames drawn and shown so far; frames in which nothing changed are neither.
    int framesDrawn = 0;
    // Whether the game is paused because the player is elsewhere.
    bool away = false;
};

struct WindowedOptions {
    sdl::WindowSettings window;
    gl::RendererOptions renderer;
    // The debug options to list, asked for each time the console is drawn; empty lists the
    // engine's debug options.
    sdl::ConsoleOptionSource consoleOptions;
    // Whether F1 (or a three-finger tap) opens the console at all: the game offers it to
    // developers only (--debug, or a debug build); the demos and tests always.
    bool debugConsole = true;
    // After the window, renderer, audio and haptics exist, before the first frame.
    std::function<void(WindowedContext&)> onStart;
    // Before every runtime frame, after input was gathered.
    std::function<void(WindowedContext&)> onFrame;
    // While the player is away, each time the loop wakes to look at the queue.
    std::function<void(WindowedContext&)> onAway;
    // Stop after this many frames (demos, smoke runs); negative runs until quit.
    int maxFrames = -1;
};

// While away the loop sleeps in the event queue, waking this often at most to look at it.
inline constexpr int kAwayWakeMilliseconds = 1000;

// Runs frames until the window closes or the runtime asks to quit. A frame that would look like
// the one on screen is not drawn: a still game costs next to nothing. Fails, saying why, when no
// window could be opened.
engine::Status RunWindowed(engine::Runtime& runtime, const WindowedOptions& options);

// The engine's debug options (engine/debug) as console entries; the console's default source.
std::vector<sdl::ConsoleOption> EngineDebugOptions();

// What a key pressed in the window does: F11 and Alt+Enter switch full screen, Escape and the
// back key a phone reports (SDLK_AC_BACK) are the engine's back key, F1 opens the console.
enum class WindowKey { None, ToggleFullscreen, Back, Console };
WindowKey KeyAction(int sdlKey, int sdlModifiers);

// "WxH" as given to --window; false (sizes untouched) when malformed or out of 64..16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Ok when a real display is there to open a window on (not the offscreen or dummy driver);
// otherwise why not.
engine::Status DisplayAvailable();

}  // namespace platform
