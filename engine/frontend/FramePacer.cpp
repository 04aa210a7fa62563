// One real-time frame of a front-end; see FramePacer.h.
#include "engine/frontend/FramePacer.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void FramePacer::RedrawGate::Draw(const render::DrawList& list) {
    drew_ = false;
    if (!target_) return;
    // The tolerance is half a pixel of the screen the list is drawn on, so a settled rope's last
    // tiny sway does not keep the screen busy.
    if (!stale_ && render::LookTheSame(list, shown_, static_cast<float>(runtime_.screen.height))) {
        return;
    }
    target_->Draw(list);
    shown_ = list;
    stale_ = false;
    drew_ = true;
}

bool FramePacer::RedrawGate::TakeDrew() {
    const bool drew = drew_;
    drew_ = false;
    return drew;
}

FramePacer::FramePacer(Runtime& runtime, render::Renderer* renderer)
    : runtime_(runtime), gate_(runtime) {
    SetRenderer(renderer);
}

FramePacer::~FramePacer() {
    runtime_.GetService<render::RenderWorld>().SetBackend(nullptr);
}

void FramePacer::SetRenderer(render::Renderer* renderer) {
    gate_.SetTarget(renderer);
    gate_.Invalidate();
    // Without a renderer the render world builds no draw list at all.
    runtime_.GetService<render::RenderWorld>().SetBackend(renderer ? &gate_ : nullptr);
}

bool FramePacer::RunFrame(double nowSeconds) {
    auto& feed = runtime_.GetService<input::PointerFeed>();
    auto& device = runtime_.GetService<PointerDevice>();
    // The engine's input tracker samples the pointer device at the start of the frame.
    for (const input::PointerEvent& pe : feed.events) {
        switch (pe.phase) {
            case input::PointerPhase::Down:
                device.SetContact(pe.pointer, true, pe.position);
                break;
            case input::PointerPhase::Move:
                device.MoveContact(pe.pointer, pe.position);
                break;
            case input::PointerPhase::Up:
                device.SetContact(pe.pointer, false, pe.position);
                break;
        }
    }
    if (!feed.events.empty()) gate_.Invalidate();

    const float step = lastSeconds_ < 0.0
                           ? kFirstStep
                           : static_cast<float>(std::max(nowSeconds - lastSeconds_, 0.0));
    lastSeconds_ = nowSeconds;
    gate_.TakeDrew();
    runtime_.Frame(std::min(step, kMaxStep));
    // The events were seen by this frame's input; the next frame starts a new list.
    feed.events.clear();
    return gate_.TakeDrew();
}

}  // namespace engine
