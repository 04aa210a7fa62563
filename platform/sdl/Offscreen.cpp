#include "platform/sdl/Offscreen.h"

#include <epoxy/gl.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"
#include "platform/sdl/GlWindow.h"

namespace platform {

engine::Result<std::unique_ptr<OffscreenView>> OffscreenView::Create(
    const OffscreenOptions& options) {
    using R = engine::Result<std::unique_ptr<OffscreenView>>;
    sdl::WindowSettings ws;
    ws.offscreen = true;
    ws.width = 16;  // frames go to our own framebuffer; the window only carries the context
    ws.height = 16;
    ws.resizable = false;
    std::unique_ptr<OffscreenView> v(new OffscreenView());
    auto window = sdl::GlWindow::Create(ws);
    if (!window) return R::Fail(window.error());
    v->window_ = window.take();
    auto renderer = gl::GlRenderer::Create(options.renderer);
    if (!renderer) return R::Fail(renderer.error());
    v->renderer_ = renderer.take();
    v->width_ = std::max(options.width, 1);
    v->height_ = std::max(options.height, 1);
    glGenTextures(1, &v->color_);
    glBindTexture(GL_TEXTURE_2D, v->color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, v->width_, v->height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &v->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, v->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v->color_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return R::Fail("the offscreen framebuffer is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    v->renderer_->SetTarget(v->fbo_, v->width_, v->height_);
    return R::Ok(std::move(v));
}

OffscreenView::~OffscreenView() {
    if (window_) {
        window_->MakeCurrent();
        renderer_.reset();
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
    }
}

const std::string& OffscreenView::Description() const {
    return window_->Description();
}

void OffscreenView::SetPixelDensity(float density) {
    renderer_->SetTarget(fbo_, width_, height_, density);
}

void OffscreenView::Draw(const engine::render::DrawList& list) {
    window_->MakeCurrent();
    renderer_->Draw(list);
}

void OffscreenView::Draw(engine::Runtime& runtime) {
    window_->MakeCurrent();
    runtime.screen.width = width_;
    runtime.screen.height = height_;
    runtime.GetService<engine::render::RenderWorld>().Build(
        list_, static_cast<float>(width_) / static_cast<float>(height_));
    renderer_->Draw(list_);
}

std::vector<std::uint8_t> OffscreenView::Pixels() const {
    window_->MakeCurrent();
    return renderer_->ReadPixels();
}

void OffscreenView::Finish() const {
    glFinish();
}

bool OffscreenView::SavePng(const std::string& path) const {
    return gl::WritePng(path, width_, height_, Pixels());
}

engine::Status RenderOffscreen(engine::Runtime& runtime, const OffscreenOptions& options,
                               const std::string& pngPath) {
    auto view = OffscreenView::Create(options);
    if (!view) return engine::Status::Fail(view.error());
    view.value()->Draw(runtime);
    if (!view.value()->SavePng(pngPath)) {
        return engine::Status::Fail("cannot write '" + pngPath + "'");
    }
    return engine::Status::Ok();
}

}  // namespace platform
