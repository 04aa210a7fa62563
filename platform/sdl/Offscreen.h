// Drawing a runtime's frame without a display: an offscreen window's context, a framebuffer of the
// requested size, the OpenGL renderer, and a PNG of the result. The headless driver's
// `--render` mode and its `screenshot FILE.png` command sit on this; so do the rendering tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "platform/gl/GlRenderer.h"

namespace engine {
class Runtime;
}

namespace platform {

namespace sdl {
class GlWindow;
}

struct OffscreenOptions {
    int width = 1080;
    int height = 1920;
    gl::RendererOptions renderer;
};

class OffscreenView {
public:
    // Fails, saying why, when no OpenGL context can be had here.
    static engine::Result<std::unique_ptr<OffscreenView>> Create(const OffscreenOptions& options);
    ~OffscreenView();

    int Width() const { return width_; }
    int Height() const { return height_; }
    gl::GlRenderer& Renderer() { return *renderer_; }
    const std::string& Description() const;

    // Pixels per layout point of the screen this view stands for (0: taken for a phone's).
    void SetPixelDensity(float density);
    // Draws a list as it stands.
    void Draw(const engine::render::DrawList& list);
    // Builds the runtime's current scene into a list (screen size = this view's) and draws it.
    void Draw(engine::Runtime& runtime);
    // RGBA8, top row first, of the last frame.
    std::vector<std::uint8_t> Pixels() const;
    // Waits for the GPU; for honest frame timings.
    void Finish() const;
    bool SavePng(const std::string& path) const;

private:
    OffscreenView() = default;
    std::unique_ptr<sdl::GlWindow> window_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    engine::render::DrawList list_;
    std::uint32_t fbo_ = 0, color_ = 0;
    int width_ = 0, height_ = 0;
};

// One frame of the runtime drawn offscreen and written as a PNG.
engine::Status RenderOffscreen(engine::Runtime& runtime, const OffscreenOptions& options,
                               const std::string& pngPath);

}  // namespace platform
