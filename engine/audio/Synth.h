// The game's sound effects, made by code instead of shipped as recordings: short mono clips at
// 44.1 kHz, each normalised to the same peak so they sit at one loudness under the mixer. The
// noise in them comes from a fixed private seed, so every run makes the same samples.
#pragma once

#include "engine/audio/AudioClip.h"

namespace engine::synth {

// Peak level of every clip: a little headroom below full scale for overlapping plays.
constexpr float kPeak = 0.8f;

// A soft, low click for a button going down (about 50 ms).
AudioClip ButtonDownClick();
// A lighter, higher click for the button coming back up (about 40 ms).
AudioClip ButtonUpClick();
// A two-note bell chime for a coin arriving (about 0.55 s).
AudioClip CoinChime();
// A short thump with a metallic tick: a plug seating in its socket (about 0.15 s).
AudioClip PlugInSnap();

// Scales a clip so that its largest sample magnitude is `peak`.
void Normalise(AudioClip& clip, float peak = kPeak);

}  // namespace engine::synth
