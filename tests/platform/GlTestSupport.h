// Shared by the rendering tests: one offscreen OpenGL view for the whole test binary (creating a
// context costs more than the tests themselves), or the reason there is none, and pixel helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdl/Offscreen.h"

namespace tw_test {

// The shared view resized to w x h, or null with `why` set when this machine has no OpenGL.
platform::OffscreenView* SharedView(int w, int h, std::string* why);

#define TW_REQUIRE_GL(view, w, h)                                          \
    std::string tw_gl_why;                                                 \
    platform::OffscreenView* view = tw_test::SharedView(w, h, &tw_gl_why); \
    if (!view) GTEST_SKIP() << "no OpenGL context: " << tw_gl_why

struct Rgb {
    int r, g, b;
};

// Pixel at (x, y) from the top left of RGBA8 pixels `w` wide.
inline Rgb At(const std::vector<std::uint8_t>& px, int w, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

// Mean brightness (0..255) of a rectangle, top-left origin.
double MeanLuma(const std::vector<std::uint8_t>& px, int w, int x0, int y0, int x1, int y1);

// Writes the frame to $TW_SCREENSHOT_DIR/name.png when that variable is set (for looking at it).
void MaybeSave(const platform::OffscreenView& view, const std::string& name);

}  // namespace tw_test
