// The script command `screenshot FILE.png`: the current frame drawn offscreen (with --render).
#pragma once

namespace engine {
class OffscreenCanvas;
}

namespace tanglewire::driver {

// Makes `canvas` the one screenshots are drawn with while this object lives.
class ScreenshotView {
public:
    explicit ScreenshotView(engine::OffscreenCanvas* canvas);
    ~ScreenshotView();
    ScreenshotView(const ScreenshotView&) = delete;
    ScreenshotView& operator=(const ScreenshotView&) = delete;
};

// The canvas screenshots are drawn with, or null in a run without --render.
engine::OffscreenCanvas* ScreenshotCanvas();

}  // namespace tanglewire::driver
