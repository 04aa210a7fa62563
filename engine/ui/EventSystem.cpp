// Pointer events and UI ray casts; see EventSystem.h.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputTracker.h"
#include "engine/input/PointerDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

namespace {

template <class Handler>
std::vector<Handler*> HandlersOn(SceneObject& o) {
    std::vector<Handler*> out;
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<Handler*>(c.get())) out.push_back(h);
    }
    return out;
}

// The nearest object from `o` up to the root with a handler of that kind.
template <class Handler>
SceneObject* HandlerObject(SceneObject* o) {
    for (; o; o = o->Parent()) {
        if (!HandlersOn<Handler>(*o).empty()) return o;
    }
    return nullptr;
}

template <class Handler, class Fn>
void Send(SceneObject* o, Fn fn) {
    if (!o) return;
    for (Handler* h : HandlersOn<Handler>(*o)) {
        // A handler may close the screen it sits on; the others on the object still hear it, as
        // they were reached by the same finger.
        try {
            fn(*h);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {
    // The tracker samples the pointer in the input phase before this system reads it.
    runtime.GetService<InputTracker>();
    hook_ = runtime.AddHook(
        Phase::Input, [this] { Process(); }, 100);
    // The touch tracker's over-UI flag: any element on the UI layer under the point counts, not
    // only the topmost one.
    std::weak_ptr<bool> alive = alive_;
    runtime.GetService<InputTracker>().SetOverUiQuery([this, alive](glm::vec2 p) {
        if (alive.expired()) return false;
        return AnyHitOnLayer(p, kUiLayer);
    });
}

EventSystem::~EventSystem() {
    alive_.reset();
    runtime_.RemoveHook(hook_);
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 p) const {
    std::vector<RaycastResult> hits;
    // One captured reference keeps the visitor inside std::function's own storage: a ray cast at
    // every press must not allocate for the callback.
    struct Walk {
        std::vector<RaycastResult>& hits;
        glm::vec2 p;
        int depth = 0;
    } walk{hits, p};
    WalkUi(runtime_, [&walk](const UiVisit& v) {
        ++walk.depth;
        if (!v.graphic->raycastTarget || !v.group.blocksRaycasts) return;
        if (!v.clip.Contains(walk.p) || !v.worldRect.Contains(walk.p)) return;
        SceneObject& o = v.graphic->Owner();
        walk.hits.push_back({&o, v.graphic, o.Layer(), v.canvas->sortOrder, walk.depth});
    });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
        return a.depth > b.depth;
    });
    return hits;
}

bool EventSystem::AnyHitOnLayer(glm::vec2 p, int layer) const {
    // The same hit rule as RaycastAll, without collecting or sorting: the touch tracker asks this
    // every frame a finger is held, so it must not allocate.
    struct Walk {
        glm::vec2 p;
        int layer;
        bool found = false;
    } walk{p, layer};
    WalkUi(runtime_, [&walk](const UiVisit& v) {
        if (walk.found) return;
        if (!v.graphic->raycastTarget || !v.group.blocksRaycasts) return;
        if (!v.clip.Contains(walk.p) || !v.worldRect.Contains(walk.p)) return;
        walk.found = v.graphic->Owner().Layer() == walk.layer;
    });
    return walk.found;
}

void EventSystem::Process() {
    // The tracker's edges rather than the raw contact: a press and release between two frames (a
    // quick click, the driver's tap) still reaches the UI as a down and an up.
    const InputTracker& input = runtime_.GetService<InputTracker>();
    if (input.GetButtonDown(0)) PointerDown(input.Position(0));
    if (input.GetButtonUp(0)) PointerUp(input.Position(0));
    wasDown_ = input.GetButton(0);
}

void EventSystem::PointerDown(glm::vec2 p) {
    auto hits = RaycastAll(p);
    pressOverUi_ = !hits.empty();
    pressObject_ = nullptr;
    clickObject_ = nullptr;
    if (hits.empty()) return;
    SceneObject* top = hits.front().object;
    SceneObject* down = HandlerObject<IPointerDownHandler>(top);
    SceneObject* click = HandlerObject<IPointerClickHandler>(top);
    pressObject_ = down ? down : click;
    clickObject_ = click;
    PointerEventData data{p, 0};
    Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::CancelClick() {
    SceneObject* press = pressObject_.Get();
    pressObject_ = nullptr;
    clickObject_ = nullptr;
    if (!press) return;
    PointerEventData data{runtime_.GetService<InputTracker>().Position(0), 0};
    SceneObject* up = HandlerObject<IPointerUpHandler>(press);
    Send<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
}

void EventSystem::PointerUp(glm::vec2 p) {
    PointerEventData data{p, 0};
    SceneObject* press = pressObject_.Get();
    SceneObject* pressedClick = clickObject_.Get();
    pressObject_ = nullptr;
    clickObject_ = nullptr;
    if (press) {
        SceneObject* up = HandlerObject<IPointerUpHandler>(press);
        Send<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    if (!pressedClick) return;
    auto hits = RaycastAll(p);
    if (hits.empty()) return;
    if (HandlerObject<IPointerClickHandler>(hits.front().object) != pressedClick) return;
    Send<IPointerClickHandler>(pressedClick,
                               [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine::ui
