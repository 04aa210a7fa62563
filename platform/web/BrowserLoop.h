// The game in a browser page: a WebGL 2 context on the page's canvas with the desktop renderer
// drawing into it at the device pixel ratio, touches and the mouse into the engine's pointer feed,
// emscripten's OpenAL (Web Audio) as the audio backend, navigator.vibrate as haptics, and frames
// on the browser's animation frames. A hidden page pauses the game and writes the saves out.
#pragma once

#include <functional>
#include <string>

#include "platform/gl/GlRenderer.h"

namespace engine {
class Runtime;
}

namespace platform::web {

struct BrowserOptions {
    std::string canvas = "#canvas";
    gl::RendererOptions renderer;
    // The game's state as JSON text, offered to the page's scripts (tests, tools).
    std::function<std::string()> stateJson;
};

// Starts the frames and never returns: the browser calls back into the game from then on, so the
// runtime must outlive the page (it is never destroyed). Fails, saying why, when no WebGL 2
// context can be had.
engine::Status RunInBrowser(engine::Runtime& runtime, BrowserOptions options);

}  // namespace platform::web
