#include "platform/sdl/Offscreen.h"

#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"
#include "platform/sdl/GlWindow.h"

namespace platform {

engine::Result<std::unique_ptr<OffscreenView>> OffscreenView::Create(
    const OffscreenOptions& options) {
    using R = engine::Result<std::unique_ptr<OffscreenView>>;
    std::unique_ptr<OffscreenView> v(new OffscreenView());
    auto window = sdl::GlWindow::Create(sdl::WindowSettings::ContextOnly());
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

namespace {

// Rows read back and encoded at a time: a few hundred kilobytes at the phone's width.
constexpr int kStripRows = 64;

// libpng reports failure by jumping back to here; nothing with a destructor is made after the
// jump point, so skipping frames on the way back leaks nothing.
bool EncodeStrips(std::FILE* file, const gl::GlRenderer& renderer, int width, int height,
                  std::uint8_t* strip) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Deflate's second-fastest level: a phone-sized frame in about a third of the default's time
    // (which was most of a screenshot run's), and still smaller than the files stb wrote.
    png_set_compression_level(png, 2);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        renderer.ReadRows(top, rows, strip);
        for (int y = 0; y < rows; ++y)
            png_write_row(png, strip + static_cast<std::size_t>(y) * row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// A strip at a time: a whole phone-sized frame read back is 8 MB, and an encoder's filtered copy
// of it as much again, beside the renderer's own targets — the most a rendering process would
// ever hold.
bool OffscreenView::SavePng(const std::string& path) const {
    window_->MakeCurrent();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(width_) * 4 * kStripRows);
    const bool encoded = EncodeStrips(file, *renderer_, width_, height_, strip.data());
    const bool closed = std::fclose(file) == 0;
    if (encoded && closed) return true;
    // No half-written picture left behind under the name asked for.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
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
