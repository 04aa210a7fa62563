// The notice of saves that do not reach the disk.
#include "ui/screens/SaveNotice.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Graphic.h"

namespace Game::UISystem::Scripts {

// Runs after the ordinary updates and polls the store afresh each time, so the notice needs no
// event to appear or clear.
void SaveNotice::LateUpdate() {
    if (!_visual || !_text) return;
    const std::string& problem =
        engine::Runtime::Current().GetService<engine::PreferenceStore>().SaveProblem();
    if (problem.empty()) {
        if (_visual->ActiveSelf()) _visual->SetActive(false);
        return;
    }
    // The words are set before the object is switched on, so it appears with the current problem;
    // the comparison skips rewriting unchanged text.
    if (_text->text != problem) _text->text = problem;
    if (!_visual->ActiveSelf()) _visual->SetActive(true);
}

}  // namespace Game::UISystem::Scripts

using Game::UISystem::Scripts::SaveNotice;
TW_REGISTER_COMPONENT(SaveNotice)
