/*
 * Lends tests one cached offscreen view, rebuilt only when the requested size changes, and
 * remembers a failed creation so later calls get its reason without another attempt. A googletest
 * environment destroys the view, then shuts SDL down, after the last test.
 */
#include "tests/platform/GlTestSupport.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace tw_test {

namespace {
std::unique_ptr<platform::OffscreenView> view;
std::string failure;
bool tried = false;

// The view goes before the process ends: the software rasteriser's worker threads must be gone by
// the time the leak checker stops the world at exit.
struct ReleaseViewAtEnd : ::testing::Environment {
    void TearDown() override {
        view.reset();
        SDL_Quit();
    }
};
// Googletest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_release =
    ::testing::AddGlobalTestEnvironment(new ReleaseViewAtEnd);
}  // namespace

platform::OffscreenView* SharedView(int w, int h, std::string* why) {
    if (view && view->Width() == w && view->Height() == h) return view.get();
    // A failure sticks for every size, even one that worked earlier.
    if (tried && !view && !failure.empty()) {
        *why = failure;
        return nullptr;
    }
    tried = true;
    // Pointers returned earlier dangle from here, so no caller may keep one across a request for
    // another size.
    view.reset();
    platform::OffscreenOptions o;
    o.width = w;
    o.height = h;
    o.renderer.shadowMapSize = 1024;
    auto opened = platform::OffscreenView::Create(o);
    if (!opened) {
        failure = opened.error();
        *why = failure;
        return nullptr;
    }
    view = opened.take();
    return view.get();
}

double MeanLuma(const std::vector<std::uint8_t>& px, int w, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    // The end bounds are excluded and nothing is clipped: x0 = 5, x1 = 6 reads column 5 alone.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(px, w, x, y);
            sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

void MaybeSave(const platform::OffscreenView& view, const std::string& name) {
    if (const char* dir = std::getenv("TW_SCREENSHOT_DIR")) {
        view.SavePng(std::string(dir) + "/" + name + ".png");
    }
}

}  // namespace tw_test
