#include "platform/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// The start's steps, for the page's scripts and a profile's timeline.
EM_JS(void, tw_web_boot_step, (const char* name, double ms), {
    const step = UTF8ToString(name);
    (Module.twBootSteps = Module.twBootSteps || []).push([ step, ms ]);
});

namespace platform::web {
namespace {

class VibrationHaptics final : public engine::HapticBackend {
public:
    void Play(engine::HapticPreset preset) override { tw_web_vibrate(static_cast<int>(preset)); }
};

struct Browser;
struct Step {
    std::string name;
    std::function<engine::Status(Browser&)> run;
};

struct Browser {
    engine::Runtime* rt = nullptr;
    BrowserOptions options;
    std::vector<Step> steps;
    std::size_t nextStep = 0;
    bool rendererReady = false;  // its first programs linked (see Frame)
    bool running = false;        // the start is done: frames run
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

// The renderer's programs compile in the background: the pacer draws with it once they are in
// (WaitForRenderer), and the game plays on undrawn until then, as with a lost context.
engine::Status CreateRenderer(Browser& b) {
    b.options.renderer.compileInBackground = true;
    auto created = gl::GlRenderer::Create(b.options.renderer);
    if (!created) return engine::Status::Fail(created.error());
    b.renderer = created.take();
    b.renderer->SetTarget(0, b.width, b.height, b.density);
    b.rendererReady = false;
    return engine::Status::Ok();
}

// True once the renderer's programs are linked. Asked on animation frames only: while the start's
// steps run, the GPU process is still compiling and each answer would wait for it. An answer
// waits little once it is done, so a frame asks about programs for at most a few milliseconds.
bool WaitForRenderer(Browser& b) {
    if (b.rendererReady) return true;
    if (!b.renderer || b.contextLost) return false;
    constexpr double kAskingMs = 4.0;
    const double began = emscripten_get_now();
    engine::Result<bool> ready = b.renderer->ProgramsReady();
    for (int i = 0; i < 32 && ready && !ready.value() && emscripten_get_now() - began < kAskingMs;
         ++i) {
        ready = b.renderer->ProgramsReady();
    }
    if (!ready) {
        engine::Log::Error("web: the renderer cannot draw here: " + ready.error());
        b.renderer.reset();
        if (!b.running && b.options.failed) b.options.failed(ready.error());
        return false;
    }
    if (!ready.value()) return false;
    b.rendererReady = true;
    b.pacer->SetRenderer(b.renderer.get());
    b.pacer->Invalidate();
    return true;
}

void SaveNow(Browser& b) {
    auto& store = b.rt->GetService<engine::PreferenceStore>();
    store.Flush();
    b.savedWrites = engine::AtomicWriteCount();
    tw_web_persist_saves();
}

void RunBootStep(Browser& b) {
    Step& step = b.steps[b.nextStep++];
    const double began = emscripten_get_now();
    const engine::Status done = step.run(b);
    tw_web_boot_step(step.name.c_str(), emscripten_get_now() - began);
    if (!done) {
        emscripten_cancel_main_loop();
        if (b.options.failed) b.options.failed(done.error());
        return;
    }
    if (b.nextStep == b.steps.size()) {
        // The rest waits for the GPU: asked once a frame, on the browser's animation frames.
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

void Frame(void* arg) {
    Browser& b = *static_cast<Browser*>(arg);
    if (b.nextStep < b.steps.size()) return RunBootStep(b);
    if (b.hidden) return;
    if (!b.running) {
        if (!WaitForRenderer(b)) return;
        // The start's time is not game time.
        b.running = true;
        b.pacer->RestartClock();
    }
    WaitForRenderer(b);  // after a restored context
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
    engine::Log::Info(
        "web: the WebGL context was restored; drawing resumes once its programs are built");
    return EM_TRUE;
}

// The page asked the canvas for this context already, with the same attributes (shell/
// index.html): the browser hands back that one.
engine::Status CreateContext(Browser& b) {
    const char* canvas = b.options.canvas.c_str();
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
    // Only the extension the renderer uses (EnableExtensions): turning on all thirty the browser
    // offers took 20 ms of the start.
    attrs.enableExtensionsByDefault = EM_FALSE;
    b.context = emscripten_webgl_create_context(canvas, &attrs);
    if (b.context <= 0) return engine::Status::Fail("this browser offers no WebGL 2");
    emscripten_webgl_make_context_current(b.context);
    EnableExtensions(b.context);
    return engine::Status::Ok();
}

// Sizing the drawing buffer costs as much as making the context: a step of its own.
engine::Status SizeCanvas(Browser& b) {
    FitCanvas(b);
    return engine::Status::Ok();
}

// The game's side of the page, once the game has started: drawing its UI, vibration, and the
// page's events (before this, a touch has no game to go to).
engine::Status ConnectPage(Browser& b) {
    engine::Runtime& rt = *b.rt;
    const char* canvas = b.options.canvas.c_str();
    gl::InstallUiDrawing(rt);
    rt.GetService<engine::Haptics>().SetBackend(&b.haptics);
    rt.screen.refreshRate = 60;
    b.savedWrites = engine::AtomicWriteCount();

    emscripten_set_touchstart_callback(canvas, &b, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, &b, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, &b, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, &b, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, &b, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas, &b, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(canvas, &b, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &b, EM_FALSE, OnWindowMouseUp);
    emscripten_set_visibilitychange_callback(&b, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(canvas, &b, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, &b, EM_FALSE, OnContextRestored);
    if (b.options.started) b.options.started();
    return engine::Status::Ok();
}

// Sound opens with the player's first gesture (shell/pre.js): a page cannot start it before one
// anyway, and making the browser's audio context took 40 ms of the start.
void OpenAudio(Browser& b) {
    if (b.audio) return;
    b.audio = openal::AudioDevice::OpenDefault();
    b.audioBackend = std::make_unique<openal::OpenAlAudioBackend>(*b.audio);
    b.rt->GetService<engine::Audio>().SetBackend(b.audioBackend.get());
}

}  // namespace

void RunInBrowser(engine::Runtime& rt, BrowserOptions options) {
    auto* b = new Browser();  // lives as long as the page
    b->rt = &rt;
    b->options = std::move(options);
    b->pacer = std::make_unique<engine::FramePacer>(rt, nullptr);
    // The renderer first, so that its programs compile while the game starts.
    b->steps.push_back({"WebGL context", CreateContext});
    b->steps.push_back({"canvas size", SizeCanvas});
    b->steps.push_back({"renderer", CreateRenderer});
    for (BootStep& step : b->options.boot) {
        b->steps.push_back({step.name, [run = std::move(step.run)](Browser&) {
                                std::string error;
                                if (run(error)) return engine::Status::Ok();
                                return engine::Status::Fail(error);
                            }});
    }
    b->steps.push_back({"page", ConnectPage});
    g_browser = b;
    // Each step a task of its own, the browser free between them (a posted message, not an
    // animation frame: a step waits for nothing). The loop's first call comes after this
    // returns; the runtime lives on after main (the page's event loop calls into it).
    emscripten_set_main_loop_arg(Frame, b, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

}  // namespace platform::web

// The page's scripts read the game's state through this (shell/pre.js: Module.twState()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tw_web_state() {
    using platform::web::g_browser;
    if (!g_browser || !g_browser->options.stateJson) return "{}";
    g_browser->stateText = g_browser->options.stateJson();
    return g_browser->stateText.c_str();
}

// The player's first gesture (shell/pre.js): sound can start now.
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_open_audio() {
    if (platform::web::g_browser && platform::web::g_browser->running) {
        platform::web::OpenAudio(*platform::web::g_browser);
    }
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
