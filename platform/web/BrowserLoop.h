// The game in a browser page: a WebGL 2 context on the page's canvas with the desktop renderer
// drawing into it at the device pixel ratio, touches and the mouse into the engine's pointer feed,
// emscripten's OpenAL (Web Audio) as the audio backend, navigator.vibrate as haptics, and frames
// on the browser's animation frames. A hidden page pauses the game and writes the saves out.
//
// The start is a sequence of named steps, one browser task each, with the page free between
// them: a phone's main thread that runs the whole start in one task cannot answer a touch, and
// a browser's audit counts every task over 50 ms as blocking. The renderer's programs compile in
// the browser's GPU process meanwhile (gl::RendererOptions::compileInBackground); the frames
// begin once they are in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gl/GlRenderer.h"

namespace engine {
class Runtime;
}

namespace platform::web {

// One piece of the game's own start; false, with the error set, when the game cannot start.
struct BootStep {
    std::string name;
    std::function<bool(std::string& error)> run;
};

struct BrowserOptions {
    std::string canvas = "#canvas";
    gl::RendererOptions renderer;
    // The game's start, run after the context and the renderer are made (so that the programs
    // compile meanwhile) and before the first frame.
    std::vector<BootStep> boot;
    // Once the game's start is done, before the first frame.
    std::function<void()> started;
    // The game's state as JSON text, offered to the page's scripts (tests, tools).
    std::function<std::string()> stateJson;
    // Said to the page when the start fails (the page shows it).
    std::function<void(const std::string& error)> failed;
};

// Starts the boot steps and then the frames, and never returns: the browser calls back into the
// game from then on, so the runtime must outlive the page (it is never destroyed). A step that
// fails (no WebGL 2, a program that does not build, the game's own start) stops it, saying why
// through `failed`.
void RunInBrowser(engine::Runtime& runtime, BrowserOptions options);

}  // namespace platform::web
