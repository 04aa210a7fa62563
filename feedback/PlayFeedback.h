// The sounds and vibrations of play, in one table: what the player hears and feels when a plug
// lands or is sent back, a rope is gathered up, a cable goes into its node, the picture lights up
// and the level is won. Everything goes through the sound manager and the haptic controller, so
// the settings switches silence it.
#pragma once

namespace TalwickFeedback::PlayFeedback {

enum class Moment {
    PlugLanded,
    PlugSentBack,
    RopeHeld,  // a plug tried whose rope lies under another
    RopeCollected,
    CablePlugged,
    PictureLit,
    LevelWon,
    LockOpened,     // a padlocked socket opening as its key rope is collected
    SocketCrumbled  // a crumbling socket falling apart once a handle has left it
};

// Plays the moment's clip (pitch varied a little, so repeats do not tire) and its haptic preset.
// A plug landing and a cable plugged in get their tap from the socket or node they snap onto.
void Play(Moment moment);

// A rope gathered up. Ropes freed in the same moment (the same frame) each sound on their own: a
// further one comes kRopeChainStep seconds after the one before, kRopeChainRise times higher,
// so two freed together are heard as two rising notes and never as one louder one.
inline constexpr float kRopeChainStep = 0.09f;
inline constexpr float kRopeChainRise = 1.189207f;  // three semitones
inline constexpr int kRopeChainMaxRises = 5;
void PlayRopeCollected();

}  // namespace TalwickFeedback::PlayFeedback
