// Canvas groups and their nesting; see CanvasGroup.h.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {

GroupState GroupStateOf(const SceneObject& object) {
    GroupState s;
    // Starts at the object itself, so its own group counts too. With no enabled group on the path
    // the defaults remain: alpha 1, interactable and blocking.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->Enabled()) continue;
            // Alpha 0.5 inside a parent group of 0.5 gives 0.25. The flags below can only turn
            // false, so the order of the groups does not matter.
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    return s;
}

void CanvasGroup::LoadFields(const Fields& fields) {
    fields.Get("alpha", alpha);
    fields.Get("interactable", interactable);
    fields.Get("blocksRaycasts", blocksRaycasts);
}

TW_REGISTER_COMPONENT(CanvasGroup)

}  // namespace engine::ui
