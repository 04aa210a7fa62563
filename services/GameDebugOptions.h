// The game's options in the debug console.
#pragma once

namespace TalwickServices {

struct GameDebugOptions {
    static constexpr const char* kGameCycle = "GameCycle";
    // Wipes every stored preference (the player record, the switches, everything) and quits, so
    // that the next start behaves as a first run.
    static void ResetPreferencesAndQuit();
};

}  // namespace TalwickServices
