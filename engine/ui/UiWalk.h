// One walk over the UI trees in draw order (canvases by sort order, then hierarchy order: a
// parent before its children, earlier siblings before later ones), visiting every active,
// enabled graphic with its clip rectangle and the combined canvas-group state. The draw list and
// the ray cast share it, so what is hit is always what is drawn on top.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct UiVisit {
    Graphic* graphic;
    RectTransform* rect;
    Rect worldRect;
    glm::vec2 size;  // of the element's own rectangle, in canvas units
    Rect clip;       // screen rectangle the graphic is clipped to
    GroupState group;
    Canvas* canvas;
    // Turned (radians, counter-clockwise about its centre) and scaled to the screen: a turned
    // element's worldRect is the box around it, and it is drawn as `size` x `scale`, turned.
    float rotation = 0.0f;
    glm::vec2 scale{1.0f};
};

// Root canvases, sorted by sort order (stable: creation order breaks ties), each refreshed.
std::vector<Canvas*> RootCanvases(Runtime& runtime);
// The same into `out` (cleared first), reusing its storage.
void RootCanvases(Runtime& runtime, std::vector<Canvas*>& out);
void WalkUi(Runtime& runtime, const std::function<void(const UiVisit&)>& visit);

}  // namespace engine::ui
