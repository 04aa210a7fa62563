// The desktop front-end registered with the engine: the SDL window for play, the offscreen view
// for screenshots. Built into the loadable desktop module (and linked directly into the desktop
// tests and tools), it registers itself when its code is loaded, so the app never names it.
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"
#include "engine/render/RenderWorld.h"
#include "platform/gl/UiDrawing.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Windowed.h"

namespace platform {
namespace {

class OffscreenCanvas final : public engine::OffscreenCanvas {
public:
    explicit OffscreenCanvas(std::unique_ptr<OffscreenView> view) : view_(std::move(view)) {}
    ~OffscreenCanvas() override {
        if (runtime_) {
            runtime_->GetService<engine::render::RenderWorld>().RemoveContributor(uiDrawing_);
        }
    }

    engine::Status Capture(engine::Runtime& runtime, const std::string& pngPath) override {
        // A screenshot shows what the player sees, the interface over the scene included, as the
        // window draws it.
        if (runtime_ != &runtime) {
            if (runtime_) {
                runtime_->GetService<engine::render::RenderWorld>().RemoveContributor(uiDrawing_);
            }
            uiDrawing_ = gl::InstallUiDrawing(runtime);
            runtime_ = &runtime;
        }
        view_->Draw(runtime);
        if (!view_->SavePng(pngPath)) return engine::Status::Fail(pngPath + ": cannot be written");
        return engine::Status::Ok();
    }

private:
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
        if (request.width > 0 && request.height > 0) {
            windowed.window.width = request.width;
            windowed.window.height = request.height;
        }
        windowed.window.fullscreen = request.fullscreen;
        if (request.maxFrames >= 0) windowed.maxFrames = static_cast<int>(request.maxFrames);
        return RunWindowed(runtime, windowed);
    }

    engine::Result<std::unique_ptr<engine::OffscreenCanvas>> OpenOffscreen(int width,
                                                                           int height) override {
        using R = engine::Result<std::unique_ptr<engine::OffscreenCanvas>>;
        OffscreenOptions options;
        options.width = width;
        options.height = height;
        auto view = OffscreenView::Create(options);
        if (!view) return R::Fail(view.error());
        return R::Ok(std::make_unique<OffscreenCanvas>(view.take()));
    }
};

DesktopFrontend g_desktop;
[[maybe_unused]] const bool g_registered = (engine::RegisterFrontend(g_desktop), true);

}  // namespace
}  // namespace platform
