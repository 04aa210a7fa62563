#include "platform/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/frontend/FramePacer.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/PointerEvents.h"
#include "engine/prefs/PreferenceStore.h"
#include "platform/gl/UiDrawing.h"
#include "platform/openal/AudioDevice.h"
#include "platform/openal/OpenAlAudioBackend.h"
#include "platform/web/TouchInput.h"

// The page's side (shell/pre.js): persisting the save folder, vibration, telling the page the
// first frame is up.
EM_JS(void, tw_web_persist_saves, (), {
    if (Module.twPersistSaves) Module.twPersistSaves();
});
EM_JS(void, tw_web_vibrate, (int preset), {
    if (Module.twVibrate) Module.twVibrate(preset);
});
EM_JS(void, tw_web_frame_drawn, (int frame, int drawn), {
    if (Module.twFrameDrawn) Module.twFrameDrawn(frame, drawn);
});

namespace platform::web {
namespace {

class VibrationHaptics final : public engine::HapticBackend {
public:
    void Play(engine::HapticPreset preset) override { tw_web_vibrate(static_cast<int>(preset)); }
};

struct Browser {
    engine::Runtime* rt = nullptr;
    BrowserOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::unique_ptr<openal::AudioDevice> audio;
    std::unique_ptr<openal::OpenAlAudioBackend> audioBackend;
    VibrationHaptics haptics;
    TouchInput touches;
    std::unique_ptr<engine::FramePacer> pacer;
    bool hidden = false;
    bool contextLost = false;
    int width = 0, height = 0;
    double cssW = 0, cssH = 0;
    float density = 0;  // the device pixel ratio the drawing buffer was sized with
    std::size_t savedWrites = 0;
    std::string stateText;
};

Browser* g_browser = nullptr;

engine::input::PointerFeed& Feed(Browser& b) {
    return b.rt->GetService<engine::input::PointerFeed>();
}

// The canvas's drawing buffer follows its size on the page times the device pixel ratio; checked
// every frame, which also covers rotation and the on-screen keyboard.
void FitCanvas(Browser& b) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(b.options.canvas.c_str(), &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    b.cssW = cssW;
    b.cssH = cssH;
    b.touches.SetCanvasSize(static_cast<float>(cssW), static_cast<float>(cssH), w, h);
    if (w == b.width && h == b.height && static_cast<float>(ratio) == b.density) return;
    b.width = w;
    b.height = h;
    b.density = static_cast<float>(ratio);
    // A new size empties the drawing buffer: the next frame is drawn whatever it shows.
    emscripten_set_canvas_element_size(b.options.canvas.c_str(), w, h);
    b.pacer->Invalidate();
    // The renderer draws the 3D scene smaller on a dense screen; the ratio says how dense.
    if (b.renderer) b.renderer->SetTarget(0, w, h, b.density);
    b.rt->screen.width = w;
    b.rt->screen.height = h;
    // CSS pixels are about 1/160 inch on phones.
    b.rt->screen.dpi = static_cast<float>(160.0 * ratio);
}

// The renderer's bloom draws into half-float targets, which WebGL 2 renders to only with this
// extension on. A restored context starts with none on, whatever the lost one had.
void EnableExtensions(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    if (!emscripten_webgl_enable_extension(context, "EXT_color_buffer_float")) {
        engine::Log::Warning("web: this browser cannot draw into half-float targets");
    }
}

engine::Status CreateRenderer(Browser& b) {
    auto created = gl::GlRenderer::Create(b.options.renderer);
    if (!created) return engine::Status::Fail(created.error());
    b.renderer = created.take();
    b.renderer->SetTarget(0, b.width, b.height, b.density);
    b.pacer->SetRenderer(b.renderer.get());
    return engine::Status::Ok();
}

void SaveNow(Browser& b) {
    auto& store = b.rt->GetService<engine::PreferenceStore>();
    store.Flush();
    b.savedWrites = engine::AtomicWriteCount();
    tw_web_persist_saves();
}

void Frame(void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    if (b.hidden) return;
    FitCanvas(b);
    // A frame that would look like the one on the page is not drawn: the browser then keeps
    // showing the last one, and a still game leaves the phone's GPU alone.
    const bool drawn = b.pacer->RunFrame(emscripten_get_now() / 1000.0);
    // The store writes prefs.json at most once per frame, My levels mylevels.json when a level
    // is kept or deleted; each write goes on to browser storage.
    const std::size_t writes = engine::AtomicWriteCount();
    if (writes != b.savedWrites) {
        b.savedWrites = writes;
        tw_web_persist_saves();
    }
    if (!b.contextLost) tw_web_frame_drawn(static_cast<int>(b.rt->time.frameCount), drawn ? 1 : 0);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    auto& feed = Feed(b);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                b.touches.TouchDown(t.identifier, x, y, feed);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                b.touches.TouchMove(t.identifier, x, y, feed);
                break;
            default:
                b.touches.TouchUp(t.identifier, x, y, feed);
                break;
        }
    }
    // Handled: no scrolling, zooming, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    auto& feed = Feed(b);
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) b.touches.MouseDown(x, y, feed);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            b.touches.MouseMove(x, y, feed);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) b.touches.MouseUp(x, y, feed);
            break;
        default:
            break;
    }
    return EM_TRUE;
}

// A button released outside the canvas still ends the drag, where the pointer last was.
EM_BOOL OnWindowMouseUp(int, const EmscriptenMouseEvent* e, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    if (e->button == 0 && b.touches.MouseHeld()) b.touches.ReleaseAll(Feed(b));
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    b.hidden = e->hidden != 0;
    if (b.hidden) {
        // The page may never come back (a closed tab on a phone is only ever hidden first).
        b.touches.ReleaseAll(Feed(b));
        SaveNow(b);
        engine::Log::Info("web: page hidden; the game is paused");
    } else {
        // Paused time is not game time; and the page is drawn afresh rather than trusting that
        // the browser kept the last picture of a hidden page.
        b.pacer->RestartClock();
        b.pacer->Invalidate();
    }
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    b.contextLost = true;
    // The game plays on undrawn until the browser gives the context back.
    b.pacer->SetRenderer(nullptr);
    engine::Log::Warning("web: the WebGL context was lost; drawing stops until it is restored");
    // Handled: tells the browser we want the context back.
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    emscripten_webgl_make_context_current(b.context);
    EnableExtensions(b.context);
    // Every GL object died with the old context; the renderer is built again from nothing.
    b.pacer->SetRenderer(nullptr);
    b.renderer.reset();
    if (const engine::Status created = CreateRenderer(b); !created) {
        engine::Log::Error("web: the WebGL context came back but the renderer failed: " +
                           created.error());
        return EM_TRUE;
    }
    b.contextLost = false;
    engine::Log::Info("web: the WebGL context was restored");
    return EM_TRUE;
}

}  // namespace

engine::Status RunInBrowser(engine::Runtime& rt, BrowserOptions options) {
    auto* b = new Browser();  // lives as long as the page
    b->rt = &rt;
    b->options = std::move(options);
    b->pacer = std::make_unique<engine::FramePacer>(rt, nullptr);
    const char* canvas = b->options.canvas.c_str();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the renderer smooths edges itself (FXAA)
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    b->context = emscripten_webgl_create_context(canvas, &attrs);
    if (b->context <= 0) {
        delete b;
        return engine::Status::Fail("this browser offers no WebGL 2");
    }
    emscripten_webgl_make_context_current(b->context);
    EnableExtensions(b->context);
    FitCanvas(*b);
    if (engine::Status created = CreateRenderer(*b); !created) {
        delete b;
        return created;
    }
    gl::InstallUiDrawing(rt);
    b->audio = openal::AudioDevice::OpenDefault();
    b->audioBackend = std::make_unique<openal::OpenAlAudioBackend>(*b->audio);
    rt.GetService<engine::Audio>().SetBackend(b->audioBackend.get());
    rt.GetService<engine::Haptics>().SetBackend(&b->haptics);
    rt.screen.refreshRate = 60;
    b->savedWrites = engine::AtomicWriteCount();

    emscripten_set_touchstart_callback(canvas, b, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, b, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, b, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, b, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, b, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, b, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(canvas, b, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b, EM_FALSE, OnWindowMouseUp);
    emscripten_set_visibilitychange_callback(b, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(canvas, b, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, b, EM_FALSE, OnContextRestored);

    g_browser = b;
    // 0: on the browser's animation frames. The call does not return (the page's event loop
    // takes over), so nothing on this stack may be needed later.
    emscripten_set_main_loop_arg(Frame, b, 0, 1);
    return engine::Status::Ok();
}

}  // namespace platform::web

// The page's scripts read the game's state through this (shell/pre.js: Module.twState()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tw_web_state() {
    using platform::web::g_browser;
    if (!g_browser || !g_browser->options.stateJson) return "{}";
    g_browser->stateText = g_browser->options.stateJson();
    return g_browser->stateText.c_str();
}

// The page is going away (pagehide): whatever changed this frame is written out now.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_save_now() {
    if (platform::web::g_browser) platform::web::SaveNow(*platform::web::g_browser);
}

// The page found that another tab writes the saves (at start, or when that tab saved since this
// one read them, shell/pre.js): this one plays on in memory and says so on screen.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_read_only(int saved) {
    engine::Runtime::Current().GetService<engine::PreferenceStore>().PlayWithoutSaving(
        "Playing in another tab: progress here is not saved",
        saved != 0 ? "web: another tab saved the game since this one read it; this tab plays on "
                     "without saving"
                   : "web: the game is open in another tab, which keeps the saves; this tab "
                     "plays on without saving and starts again from them when that tab closes");
}

// The page's own news for the game's log, e.g. browser storage refusing or taking saves again
// (shell/pre.js), so that it is read where the game's other messages are.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_log(int warning, const char* text) {
    if (warning != 0) {
        engine::Log::Warning(text);
    } else {
        engine::Log::Info(text);
    }
}
