// How a front-end that shows the game in real time runs one frame, the same in a desktop window
// and on a browser page: what the pointers did since the last frame reaches the pointer device,
// the game steps by the real time that passed, and the frame is drawn only when it would look
// different from the one on screen. A still game then neither draws nor presents, and the GPU,
// most of the game's cost on a software renderer or a phone, sleeps. The front-end keeps what
// is its own: gathering events into the pointer feed, presenting, and waiting for the next frame.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Runtime;

class FramePacer {
public:
    // The longest step one frame may take: after a stall (a debugger, a busy machine, a dragged
    // window) the game goes on from where it was instead of leaping ahead, and the physics does
    // not run a burst of catch-up steps.
    static constexpr float kMaxStep = 0.25f;
    // The step of a frame with no frame before it to measure from.
    static constexpr float kFirstStep = 1.0f / 60.0f;

    // Installs itself in front of the runtime's render world; `renderer` draws into the window,
    // and may be none until there is something to draw into.
    FramePacer(Runtime& runtime, render::Renderer* renderer);
    // Takes itself out of the render world again.
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // A new renderer (a context made again), or none (the context is lost: the game plays on
    // undrawn, and builds no picture either).
    void SetRenderer(render::Renderer* renderer);
    // What is on screen needs drawing again whatever the game shows: the window was resized or
    // uncovered, or something is drawn over the frame.
    void Invalidate() { gate_.Invalidate(); }
    // The time until the next frame is not game time (the page was hidden): that frame steps as
    // a first frame does.
    void RestartClock() { lastSeconds_ = -1.0; }

    // One frame at real time `nowSeconds` (any clock that never goes backwards): the pointer
    // feed's events go to the pointer device, the runtime steps by the time since the last frame
    // (at most kMaxStep), and the feed is emptied for the next frame. Pointer events count as a
    // reason to draw: they usually change what is shown. True when the frame was drawn.
    bool RunFrame(double nowSeconds);

private:
    // Stands in for the renderer in the render world and passes a frame on only when it would
    // not look the same as the last one drawn, or when a fresh one was asked for.
    class RedrawGate final : public render::Renderer {
    public:
        explicit RedrawGate(const Runtime& runtime) : runtime_(runtime) {}
        void Draw(const render::DrawList& list) override;
        void SetTarget(render::Renderer* renderer) { target_ = renderer; }
        void Invalidate() { stale_ = true; }
        // Whether the last frame reached the renderer; cleared as a frame starts.
        bool TakeDrew();

    private:
        const Runtime& runtime_;
        render::Renderer* target_ = nullptr;
        render::DrawList shown_;
        bool stale_ = true;
        bool drew_ = false;
    };

    Runtime& runtime_;
    RedrawGate gate_;
    double lastSeconds_ = -1.0;
};

}  // namespace engine
