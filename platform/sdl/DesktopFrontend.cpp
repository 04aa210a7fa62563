// The desktop front-end registered with the engine: the SDL window for play, the offscreen view
// for screenshots. Built into the loadable desktop module (and linked directly into the desktop
// tests and tools), it registers itself when its code is loaded, so the app never names it.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"
#include "engine/render/RenderWorld.h"
#include "platform/gl/UiDrawing.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Windowed.h"

namespace platform {
namespace {

// Draws a runtime into an owned OffscreenView and writes all or part of the frame as a PNG. The
// interface drawing is installed in the runtime at the first capture and stays there for later
// ones, so `runtime_` and `uiDrawing_` belong together: the id means something only to that
// runtime's RenderWorld.
class OffscreenCanvas final : public engine::OffscreenCanvas {
public:
    explicit OffscreenCanvas(std::unique_ptr<OffscreenView> view) : view_(std::move(view)) {}
    // Uses the runtime last captured, which must therefore outlive this canvas. A canvas that
    // never captured has nothing to remove.
    ~OffscreenCanvas() override {
        if (runtime_) {
            runtime_->GetService<engine::render::RenderWorld>().RemoveContributor(uiDrawing_);
        }
    }

    engine::Status Capture(engine::Runtime& runtime, const std::string& pngPath) override {
        DrawFrame(runtime);
        if (!view_->SavePng(pngPath)) return engine::Status::Fail(pngPath + ": cannot be written");
        return engine::Status::Ok();
    }

    engine::Status CapturePart(engine::Runtime& runtime, const std::string& pngPath,
                               const engine::CaptureArea& area) override {
        DrawFrame(runtime);
        const int w = view_->Width(), h = view_->Height();
        const int shrink = std::max(area.shrink, 1);
        // Both edges are clamped to the frame before the size is taken, so an area hanging over
        // the side is cut, not shifted. With x = -10, width = 113 and shrink = 4 in a frame 540
        // wide, x0 is 0, the right edge 103 and outW 25; the 3 columns left over are dropped. An
        // area outside the frame, or smaller than one block, ends up empty and fails.
        const int x0 = std::clamp(area.x, 0, w), y0 = std::clamp(area.y, 0, h);
        const int outW = (std::clamp(area.x + area.width, 0, w) - x0) / shrink;
        const int outH = (std::clamp(area.y + area.height, 0, h) - y0) / shrink;
        if (outW <= 0 || outH <= 0) return engine::Status::Fail(pngPath + ": the area is empty");
        const std::vector<std::uint8_t> frame = view_->Pixels();
        std::vector<std::uint8_t> part(static_cast<std::size_t>(outW) * outH * 3);
        for (int y = 0; y < outH; ++y) {
            for (int x = 0; x < outW; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < shrink; ++dy) {
                        // Counted in pixels from the start of the frame; the factor 4 below turns
                        // it into bytes. The frame has four channels and the output three, so
                        // alpha is left out.
                        const std::size_t row = static_cast<std::size_t>(y0 + y * shrink + dy) * w;
                        for (int dx = 0; dx < shrink; ++dx)
                            sum += frame[(row + x0 + x * shrink + dx) * 4 + c];
                    }
                    // Mean of the block, rounded to nearest by adding half the divisor: with
                    // shrink 2, a sum of 10 gives (10 + 2) / 4 = 3, where plain division would
                    // give 2.
                    part[(static_cast<std::size_t>(y) * outW + x) * 3 + c] =
                        static_cast<std::uint8_t>((sum + shrink * shrink / 2) / (shrink * shrink));
                }
            }
        }
        // libpng's deflate packs these pictures, which are committed to the repository, to
        // about half of what the renderer's own screenshot writer makes of them.
        png_image image{};
        // libpng's simplified API needs the struct zeroed and its version set before the call. The
        // row stride of 0 passed below means tightly packed rows, which is how `part` is laid out.
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(outW);
        image.height = static_cast<png_uint_32>(outH);
        image.format = PNG_FORMAT_RGB;
        if (!png_image_write_to_file(&image, pngPath.c_str(), 0, part.data(), 0, nullptr)) {
            return engine::Status::Fail(pngPath + ": cannot be written: " + image.message);
        }
        return engine::Status::Ok();
    }

private:
    // What the player sees, the interface over the scene included, as the window draws it.
    void DrawFrame(engine::Runtime& runtime) {
        // Installing only when the runtime changes keeps the interface from being added again with
        // each capture. The old runtime's contributor goes first, while its id is still held.
        if (runtime_ != &runtime) {
            if (runtime_) {
                runtime_->GetService<engine::render::RenderWorld>().RemoveContributor(uiDrawing_);
            }
            uiDrawing_ = gl::InstallUiDrawing(runtime);
            runtime_ = &runtime;
        }
        view_->Draw(runtime);
    }

    std::unique_ptr<OffscreenView> view_;
    engine::Runtime* runtime_ = nullptr;
    engine::render::RenderWorld::ContributorId uiDrawing_{};
};

class DesktopFrontend final : public engine::Frontend {
public:
    const char* Name() const override { return "desktop"; }

    engine::Status CanOpenWindow() override { return DisplayAvailable(); }

    engine::Status RunWindow(engine::Runtime& runtime,
                             const engine::WindowRequest& request) override {
        WindowedOptions windowed;
        // A size counts only when both sides are positive; 720 by 0 keeps the default for both.
        // Likewise a negative `maxFrames` leaves the default frame limit in place.
        if (request.width > 0 && request.height > 0) {
            windowed.window.width = request.width;
            windowed.window.height = request.height;
        }
        windowed.window.fullscreen = request.fullscreen;
        windowed.debugConsole = request.debugConsole;
        if (request.maxFrames >= 0) windowed.maxFrames = static_cast<int>(request.maxFrames);
        return RunWindowed(runtime, windowed);
    }

    engine::Result<std::unique_ptr<engine::OffscreenCanvas>> OpenOffscreen(int width,
                                                                           int height) override {
        using R = engine::Result<std::unique_ptr<engine::OffscreenCanvas>>;
        // A width or height below 1 is raised to 1 by OffscreenView::Create, so it is no error
        // here. What can fail is the context, the renderer or the framebuffer, and that reason is
        // passed on.
        OffscreenOptions options;
        options.width = width;
        options.height = height;
        auto view = OffscreenView::Create(options);
        if (!view) return R::Fail(view.error());
        return R::Ok(std::make_unique<OffscreenCanvas>(view.take()));
    }
};

DesktopFrontend g_desktop;
// Globals of one source file are initialised in the order they are defined, so `g_desktop` must
// stay above this line to be constructed before it is registered. The comma expression only gives
// the call a value to initialise the flag with.
[[maybe_unused]] const bool g_registered = (engine::RegisterFrontend(g_desktop), true);

}  // namespace
}  // namespace platform
