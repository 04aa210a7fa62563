// Reduced motion: less movement on the screen for a player whom it troubles. The player's switch
// in the settings decides once used; until then the system's wish does (a phone's or a desktop's
// accessibility setting, as the web page reads it: prefers-reduced-motion), else full motion.
// With it on, panels and popups fade in and out instead of growing, shrinking or sliding. The
// ropes' own movement is the game and stays.
#pragma once

namespace Talwick::TalwickUi {

struct ReducedMotion {
    // The player's choice, 1 for reduced; absent until the switch is used.
    static constexpr const char* kKey = "tw_reduced_motion";

    static bool On();
    static void Set(bool reduced);
    // What the platform says the player's system asks for; false where it cannot tell.
    static void SetSystemWish(bool reduced);
    static bool SystemWish();
};

}  // namespace Talwick::TalwickUi
