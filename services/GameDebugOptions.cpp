// Registers the game's debug console options.
#include "services/GameDebugOptions.h"

#include "data/TalPlayerDataManager.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"

namespace TalwickServices {

namespace {
// Nobody reads the flag: its initialiser is what matters, adding the option during static
// initialisation, so no start-up code has to call this file.
[[maybe_unused]] const bool kRegistered =
    engine::DebugOptions::Add(GameDebugOptions::kGameCycle, "ResetPreferencesAndQuit",
                              &GameDebugOptions::ResetPreferencesAndQuit,
                              "Delete every saved preference (all progress, every setting) and "
                              "quit? The next start is a first run.");
}

void GameDebugOptions::ResetPreferencesAndQuit() {
    engine::Runtime& rt = engine::Runtime::Current();
    // The wipe runs before the quit request, so an exception from DeleteAll would leave Quit
    // uncalled.
    Talwick::TalwickData::TalPlayerDataManager::Store().DeleteAll();
    rt.Quit();
}

}  // namespace TalwickServices
