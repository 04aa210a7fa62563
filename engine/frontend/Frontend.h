// What a front-end (the desktop window, a browser page) offers the app, and where it registers.
// The engine and the game never need one: a run with none registered is the headless game, with
// the recording audio and haptics backends the engine's models keep by default. The app asks for
// a front-end only when it opens a window or draws offscreen, so a headless run of a build that
// ships one never loads its libraries (see app/Frontends.h).
//
// A backend registers itself from a static initialiser in its own code:
//     const bool registered = (engine::RegisterFrontend(theFrontend), true);
// Linked into an executable, that runs before main(); built as a loadable module, it runs when
// the module is opened. Everything stays on the main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class Runtime;

// A part of a frame, in pixels from the top left, made `shrink` times smaller by averaging each
// shrink x shrink block into one pixel: a thumbnail drawn at the size the player sees, so that
// thin lines keep their weight instead of breaking up as a small render would draw them.
struct CaptureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int shrink = 1;
};

// A frame of the runtime drawn without a display, for the driver's screenshots.
class OffscreenCanvas {
public:
    virtual ~OffscreenCanvas() = default;
    // Draws the runtime's current frame at the canvas's size and writes it as a PNG.
    virtual Status Capture(Runtime& runtime, const std::string& pngPath) = 0;
    // The same frame, only `area` of it (clipped to the canvas), shrunk as it asks.
    virtual Status CapturePart(Runtime& runtime, const std::string& pngPath,
                               const CaptureArea& area) = 0;
};

struct WindowRequest {
    int width = 0;  // 0: the front-end's default size
    int height = 0;
    bool fullscreen = false;
    long maxFrames = -1;  // negative: until the player closes the window or the game quits
    // Whether F1 (or a three-finger tap) opens the debug console: a developer's, not a player's.
    bool debugConsole = false;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // For messages: "desktop", "web".
    virtual const char* Name() const = 0;
    // Ok when a window can be opened here; otherwise why not (no display, a dummy video driver).
    virtual Status CanOpenWindow() = 0;
    // Plays the runtime's game in real time until the window closes or the game quits. Fails,
    // saying why, when no window could be opened.
    virtual Status RunWindow(Runtime& runtime, const WindowRequest& request) = 0;
    // A canvas of width x height pixels, or why none can be had here (no OpenGL context).
    virtual Result<std::unique_ptr<OffscreenCanvas>> OpenOffscreen(int width, int height) = 0;
};

// The last front-end registered wins; it must outlive every use (backends register statics).
void RegisterFrontend(Frontend& frontend);
// The registered front-end, or null when none is.
Frontend* RegisteredFrontend();

}  // namespace engine
