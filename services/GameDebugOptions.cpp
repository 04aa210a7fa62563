// Registers the game's debug console options.
#include "services/GameDebugOptions.h"

#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"
#include "engine/prefs/PreferenceStore.h"

namespace TalwickServices {

namespace {
[[maybe_unused]] const bool kRegistered =
    engine::DebugOptions::Add(GameDebugOptions::kGameCycle, "ResetPreferencesAndQuit",
                              &GameDebugOptions::ResetPreferencesAndQuit);
}

void GameDebugOptions::ResetPreferencesAndQuit() {
    engine::Runtime& rt = engine::Runtime::Current();
    rt.GetService<engine::PreferenceStore>().DeleteAll();
    rt.Quit();
}

}  // namespace TalwickServices
