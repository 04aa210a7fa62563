// The script command `screenshot FILE.png`: the current frame drawn offscreen (with --render).
#pragma once

namespace platform {
class OffscreenView;
}

namespace tanglewire::driver {

// Makes `view` the one screenshots are drawn with while this object lives.
class ScreenshotView {
public:
    explicit ScreenshotView(platform::OffscreenView* view);
    ~ScreenshotView();
    ScreenshotView(const ScreenshotView&) = delete;
    ScreenshotView& operator=(const ScreenshotView&) = delete;
};

}  // namespace tanglewire::driver
