/*
 * Registers a script command that captures the canvas held in one file-wide pointer, which a
 * ScreenshotView sets when constructed and clears when destroyed.
 */
#include "app/driver/ScreenshotDriver.h"

#include <string>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"

namespace tanglewire::driver {
namespace {

engine::OffscreenCanvas* g_canvas = nullptr;

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for an s shorter than
    // tail; for "a.png" the comparison starts at index 1.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const bool kScreenshot = RegisterCommand(
    {"screenshot", "screenshot FILE.png",
     [](const Args& args) {
         return args.size() == 1 && EndsWith(args[0], ".png") ? std::string()
                                                              : "expected one FILE.png";
     },
     [](DriverContext&, const Args& args) -> CommandOutcome {
         // The argument check looks only at the file name while the script is parsed, so an absent
         // canvas shows up here, when the line runs.
         if (!g_canvas) return {false, "expected a run with --render, found none"};
         const engine::Status shot = g_canvas->Capture(engine::Runtime::Current(), args[0]);
         if (!shot) return {false, shot.error()};
         return {};
     }});

}  // namespace

ScreenshotView::ScreenshotView(engine::OffscreenCanvas* canvas) {
    g_canvas = canvas;
}
ScreenshotView::~ScreenshotView() {
    g_canvas = nullptr;
}

engine::OffscreenCanvas* ScreenshotCanvas() {
    return g_canvas;
}

}  // namespace tanglewire::driver
