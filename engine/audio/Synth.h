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
// A soft falling knock: a plug refused and sent back (about 0.14 s).
AudioClip PlugBackKnock();
AudioClip RopeHeldRattle();
// A padlock springing open: a small metal click, then the shackle's brighter clack.
AudioClip LockOpenedClack();
// A clay socket falling apart: a dull crack and a short trickle of grit.
AudioClip SocketCrumbledRubble();
// A rising swish with a small bell on top: a freed rope gathered up (about 0.4 s).
AudioClip RopeCollectedSwish();
// A snap and a short high chime: a cable plugged into its picture node (about 0.3 s).
AudioClip CablePluggedChime();
// A warm major chord swelling and fading: the picture lighting up (about 1.2 s).
AudioClip PictureLitSwell();
// A rising four-note bell arpeggio: the level won (about 1 s).
AudioClip VictoryFanfare();

// Scales a clip so that its largest sample magnitude is `peak`.
void Normalise(AudioClip& clip, float peak = kPeak);

}  // namespace engine::synth
