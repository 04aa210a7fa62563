// Turns the raw finger into UI events. Each frame, in the input phase, it looks at touch 0 of the
// pointer device: when the finger goes down it casts a UI ray at that point and sends pointer down
// to the element hit on top; when it comes up it sends pointer up to the same element, and a click
// when the finger is released over the same clickable element it pressed. The ray cast reports
// every element under a point, top first, with its layer (UI elements use layer 5, "UI").
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

class Graphic;
class Canvas;
class UiParticleEmitter;

inline constexpr int kUiLayer = 5;

struct RaycastResult {
    SceneObject* object;
    Graphic* graphic;
    int layer;
    int sortOrder;  // of the canvas
    int depth;      // draw index: higher is drawn later, on top
};

class EventSystem : public Service {
public:
    explicit EventSystem(Runtime& runtime);
    ~EventSystem() override;
    static EventSystem& Get() { return Runtime::Current().GetService<EventSystem>(); }

    // Every ray-cast target under the screen point, top first. Targets below a canvas group that
    // does not block ray casts, or outside their mask, are not hit.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint) const;
    bool IsPointerOverUi(glm::vec2 screenPoint) const { return !RaycastAll(screenPoint).empty(); }
    // Whether any ray-cast target under the point is on `layer`; allocates nothing of its own.
    bool AnyHitOnLayer(glm::vec2 screenPoint, int layer) const;
    // Whether the finger that is down now went down over the UI.
    bool PressStartedOverUi() const { return pressOverUi_; }

    // The frame's pointer processing; the input phase hook calls it.
    void Process();

    // The canvases that exist (active or not), in creation order; canvases add themselves.
    const std::vector<Canvas*>& Canvases() const { return canvases_; }
    void AddCanvas(Canvas* canvas) { canvases_.push_back(canvas); }
    void RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }
    // Particle bursts, for the draw list; they add themselves as well.
    const std::vector<UiParticleEmitter*>& Emitters() const { return emitters_; }
    void AddEmitter(UiParticleEmitter* e) { emitters_.push_back(e); }
    void RemoveEmitter(UiParticleEmitter* e) { std::erase(emitters_, e); }

    // A gesture took the finger that is down (a drag scrolls what is under it): the element it
    // pressed hears the finger go up now, and its release will click nothing.
    void CancelClick();

    // Sends the events of a finger to the UI directly (tests and the hook share it).
    void PointerDown(glm::vec2 screenPoint);
    void PointerUp(glm::vec2 screenPoint);

private:
    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<UiParticleEmitter*> emitters_;
    bool wasDown_ = false;
    bool pressOverUi_ = false;
    Ref<SceneObject> pressObject_;  // receives pointer up
    Ref<SceneObject> clickObject_;  // must be under the finger again for a click
    // The input tracker may outlive us; its over-UI query checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::ui
