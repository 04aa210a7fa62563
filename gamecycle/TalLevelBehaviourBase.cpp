// The level base.
#include "gamecycle/TalLevelBehaviourBase.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"

namespace Talwick::TalwickGameCycle {

// Initialize puts the level's sky into the render settings before it raises Initialized, so
// listeners find it already set. SetIsInitialized(false) lowers the flag without an event;
// StartLevel and Complete only raise theirs.
void TalLevelBehaviourBase::Initialize() {
    engine::Runtime::Current().GetService<engine::render::RenderSettings>().skybox = _skybox;
    SetIsInitialized(true);
}

void TalLevelBehaviourBase::SetIsInitialized(bool value) {
    _isInitialized = value;
    if (value) Initialized.Raise();
}

void TalLevelBehaviourBase::StartLevel() {
    Started.Raise();
}

void TalLevelBehaviourBase::Complete(bool isSuccess) {
    Completed.Raise(isSuccess);
}

}  // namespace Talwick::TalwickGameCycle
