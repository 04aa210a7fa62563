#include "app/driver/ScreenshotDriver.h"

#include <string>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Runtime.h"
#include "platform/sdl/Offscreen.h"

namespace tanglewire::driver {
namespace {

platform::OffscreenView* g_view = nullptr;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const bool kScreenshot = RegisterCommand(
    {"screenshot", "screenshot FILE.png",
     [](const Args& args) {
         return args.size() == 1 && EndsWith(args[0], ".png") ? std::string()
                                                              : "expected one FILE.png";
     },
     [](DriverContext&, const Args& args) -> CommandOutcome {
         if (!g_view) return {false, "expected a run with --render, found none"};
         g_view->Draw(engine::Runtime::Current());
         if (!g_view->SavePng(args[0])) return {false, args[0] + ": cannot be written"};
         return {};
     }});

}  // namespace

ScreenshotView::ScreenshotView(platform::OffscreenView* view) { g_view = view; }
ScreenshotView::~ScreenshotView() { g_view = nullptr; }

}  // namespace tanglewire::driver
