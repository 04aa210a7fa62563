// A configuration asset for sound. It has no fields and nothing refers to it: the clips the game
// plays are held by the UI configuration. It exists so that content naming it still loads.
#pragma once

namespace TalwickFeedback {

class SoundConfiguration {};

}  // namespace TalwickFeedback
