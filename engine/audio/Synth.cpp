// Additive and noise synthesis of the sound effects. Each voice is a decaying sine (or filtered
// noise) with its own envelope; clips get a short fade at both ends so they never click.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

AudioClip Blank(float seconds) {
    AudioClip clip;
    clip.samples.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
    return clip;
}

// White noise in -1..1 from a private xorshift, independent of the game's random stream.
class Noise {
public:
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_ = 0x9E3779B9u;
};

// One sine voice. A voice has eight figures, too many to tell apart by position in a call, so
// each is named where a sound is made.
struct Tone {
    float start = 0.0f;  // seconds into the clip
    float from = 0.0f;   // Hz at the start...
    float to = 0.0f;     // ...gliding to this
    float glide = 0.0f;  // seconds the glide takes (0: none)
    float amplitude = 0.0f;
    float attack = 0.0f;  // seconds of linear rise
    float decay = 0.0f;   // time constant of the exponential decay, seconds
};

// A sine whose frequency glides, rises over its attack and decays exponentially.
void AddTone(AudioClip& clip, const Tone& tone) {
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(tone.start * kRate);
    for (std::size_t i = first; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        const float k = tone.glide > 0.0f ? std::min(t / tone.glide, 1.0f) : 1.0f;
        phase += kTwoPi * (tone.from + (tone.to - tone.from) * k) / kRate;
        const float rise = tone.attack > 0.0f ? std::min(t / tone.attack, 1.0f) : 1.0f;
        clip.samples[i] += tone.amplitude * rise * std::exp(-t / tone.decay) * std::sin(phase);
    }
}

// One noise voice from the start of the clip.
struct Hiss {
    float amplitude = 0.0f;
    float lowpassHz = 0.0f;  // one-pole low-pass cutoff (0: none)
    bool highpass = false;   // keep what the low-pass takes away instead (the bright part)
    float decay = 0.0f;      // time constant of the exponential decay, seconds
};

void AddNoise(AudioClip& clip, const Hiss& hiss) {
    Noise noise;
    const float a =
        hiss.lowpassHz > 0.0f ? 1.0f - std::exp(-kTwoPi * hiss.lowpassHz / kRate) : 1.0f;
    float low = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.Next();
        low += a * (n - low);
        clip.samples[i] +=
            hiss.amplitude * std::exp(-t / hiss.decay) * (hiss.highpass ? n - low : low);
    }
}

// Linear fades at both ends, so that no clip starts or stops with a click, then the common peak.
AudioClip Finish(AudioClip clip) {
    constexpr float kFadeIn = 0.0005f, kFadeOut = 0.005f;  // seconds
    const std::size_t n = clip.samples.size();
    const auto in = std::min(n, static_cast<std::size_t>(kFadeIn * kRate));
    const auto out = std::min(n, static_cast<std::size_t>(kFadeOut * kRate));
    for (std::size_t i = 0; i < in; ++i)
        clip.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        clip.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    Normalise(clip);
    return clip;
}

}  // namespace

void Normalise(AudioClip& clip, float peak) {
    float largest = 0.0f;
    for (float s : clip.samples) largest = std::max(largest, std::abs(s));
    if (largest <= 0.0f) return;
    const float scale = peak / largest;
    for (float& s : clip.samples) s *= scale;
}

AudioClip ButtonDownClick() {
    AudioClip clip = Blank(0.05f);
    // A round body that sags a little in pitch, a soft overtone, and a breath of dull noise for
    // the contact.
    AddTone(clip, {.from = 560.0f,
                   .to = 470.0f,
                   .glide = 0.03f,
                   .amplitude = 0.6f,
                   .attack = 0.001f,
                   .decay = 0.012f});
    AddTone(clip, {.from = 1120.0f,
                   .to = 940.0f,
                   .glide = 0.03f,
                   .amplitude = 0.2f,
                   .attack = 0.001f,
                   .decay = 0.006f});
    AddNoise(clip, {.amplitude = 0.25f, .lowpassHz = 2500.0f, .decay = 0.003f});
    return Finish(std::move(clip));
}

AudioClip ButtonUpClick() {
    AudioClip clip = Blank(0.04f);
    // Higher and shorter than the press, rising slightly: the button springing back.
    AddTone(clip, {.from = 760.0f,
                   .to = 820.0f,
                   .glide = 0.02f,
                   .amplitude = 0.55f,
                   .attack = 0.001f,
                   .decay = 0.008f});
    AddTone(clip, {.from = 1520.0f,
                   .to = 1640.0f,
                   .glide = 0.02f,
                   .amplitude = 0.15f,
                   .attack = 0.001f,
                   .decay = 0.004f});
    AddNoise(clip, {.amplitude = 0.15f, .lowpassHz = 4000.0f, .decay = 0.002f});
    return Finish(std::move(clip));
}

AudioClip CoinChime() {
    AudioClip clip = Blank(0.55f);
    // Two bell notes a fourth apart (B5, then E6), each a fundamental with quickly fading
    // overtones; the second rings longer.
    const float b5 = 987.77f, e6 = 1318.51f;
    AddTone(clip, {.from = b5, .to = b5, .amplitude = 0.5f, .attack = 0.002f, .decay = 0.09f});
    AddTone(clip,
            {.from = 2 * b5, .to = 2 * b5, .amplitude = 0.15f, .attack = 0.002f, .decay = 0.04f});
    AddTone(clip, {.start = 0.075f,
                   .from = e6,
                   .to = e6,
                   .amplitude = 0.6f,
                   .attack = 0.002f,
                   .decay = 0.16f});
    AddTone(clip, {.start = 0.075f,
                   .from = 2 * e6,
                   .to = 2 * e6,
                   .amplitude = 0.18f,
                   .attack = 0.002f,
                   .decay = 0.06f});
    AddTone(clip, {.start = 0.075f,
                   .from = 3 * e6,
                   .to = 3 * e6,
                   .amplitude = 0.06f,
                   .attack = 0.002f,
                   .decay = 0.03f});
    return Finish(std::move(clip));
}

AudioClip PlugInSnap() {
    AudioClip clip = Blank(0.15f);
    // The plug's body: a low thump dropping in pitch; the contact: a bright tick of high noise and
    // a short metallic ring.
    AddTone(clip, {.from = 150.0f,
                   .to = 90.0f,
                   .glide = 0.04f,
                   .amplitude = 0.7f,
                   .attack = 0.0005f,
                   .decay = 0.025f});
    AddNoise(clip, {.amplitude = 0.6f, .lowpassHz = 3000.0f, .highpass = true, .decay = 0.002f});
    AddTone(clip, {.start = 0.002f,
                   .from = 2900.0f,
                   .to = 2900.0f,
                   .amplitude = 0.12f,
                   .attack = 0.0005f,
                   .decay = 0.015f});
    AddTone(clip, {.start = 0.002f,
                   .from = 4170.0f,
                   .to = 4170.0f,
                   .amplitude = 0.08f,
                   .attack = 0.0005f,
                   .decay = 0.01f});
    return Finish(std::move(clip));
}

AudioClip LockOpenedClack() {
    AudioClip clip = Blank(0.22f);
    // The key turning: a dry tick; the shackle released: a brighter, ringing clack after it.
    AddNoise(clip, {.amplitude = 0.4f, .lowpassHz = 2500.0f, .highpass = true, .decay = 0.003f});
    AddTone(clip, {.from = 1800.0f,
                   .to = 1700.0f,
                   .glide = 0.01f,
                   .amplitude = 0.1f,
                   .attack = 0.0005f,
                   .decay = 0.01f});
    AddTone(clip, {.start = 0.07f,
                   .from = 900.0f,
                   .to = 600.0f,
                   .glide = 0.02f,
                   .amplitude = 0.3f,
                   .attack = 0.0005f,
                   .decay = 0.012f});
    AddTone(clip, {.start = 0.07f,
                   .from = 3400.0f,
                   .to = 3400.0f,
                   .amplitude = 0.14f,
                   .attack = 0.0005f,
                   .decay = 0.05f});
    AddTone(clip, {.start = 0.07f,
                   .from = 5100.0f,
                   .to = 5100.0f,
                   .amplitude = 0.07f,
                   .attack = 0.0005f,
                   .decay = 0.03f});
    return Finish(std::move(clip));
}

AudioClip SocketCrumbledRubble() {
    AudioClip clip = Blank(0.3f);
    // The crack: a low, quickly damped knock; the grit: dark noise dying away more slowly.
    AddTone(clip, {.from = 210.0f,
                   .to = 120.0f,
                   .glide = 0.05f,
                   .amplitude = 0.5f,
                   .attack = 0.001f,
                   .decay = 0.03f});
    AddNoise(clip, {.amplitude = 0.45f, .lowpassHz = 1400.0f, .highpass = false, .decay = 0.08f});
    return Finish(std::move(clip));
}

AudioClip PlugBackKnock() {
    AudioClip clip = Blank(0.14f);
    // Duller and lower than the snap, falling: the plug going home without seating.
    AddTone(clip, {.from = 330.0f,
                   .to = 180.0f,
                   .glide = 0.07f,
                   .amplitude = 0.7f,
                   .attack = 0.001f,
                   .decay = 0.03f});
    AddTone(clip, {.from = 660.0f,
                   .to = 360.0f,
                   .glide = 0.07f,
                   .amplitude = 0.12f,
                   .attack = 0.001f,
                   .decay = 0.015f});
    AddNoise(clip, {.amplitude = 0.2f, .lowpassHz = 1200.0f, .decay = 0.006f});
    return Finish(std::move(clip));
}

AudioClip RopeHeldRattle() {
    AudioClip clip = Blank(0.22f);
    // Two quick low knocks, the second a little lower: a plug tugged against a rope lying over
    // it, that does not come away.
    for (int i = 0; i < 2; ++i) {
        const float at = 0.09f * static_cast<float>(i);
        const float pitch = i == 0 ? 1.0f : 0.85f;
        AddTone(clip, {.start = at,
                       .from = 240.0f * pitch,
                       .to = 170.0f * pitch,
                       .glide = 0.05f,
                       .amplitude = 0.6f,
                       .attack = 0.001f,
                       .decay = 0.025f});
    }
    AddNoise(clip, {.amplitude = 0.15f, .lowpassHz = 900.0f, .decay = 0.008f});
    return Finish(std::move(clip));
}

AudioClip RopeCollectedSwish() {
    AudioClip clip = Blank(0.4f);
    // A sweep upwards as the rope draws in, bright noise for the rush, and a soft bell at the end.
    AddTone(clip, {.from = 280.0f,
                   .to = 760.0f,
                   .glide = 0.28f,
                   .amplitude = 0.45f,
                   .attack = 0.04f,
                   .decay = 0.12f});
    AddNoise(clip, {.amplitude = 0.25f, .lowpassHz = 5000.0f, .highpass = true, .decay = 0.08f});
    AddTone(clip, {.start = 0.22f,
                   .from = 1174.66f,
                   .to = 1174.66f,
                   .amplitude = 0.35f,
                   .attack = 0.003f,
                   .decay = 0.07f});
    return Finish(std::move(clip));
}

AudioClip CablePluggedChime() {
    AudioClip clip = Blank(0.3f);
    // The plug's snap, then two short notes a fifth apart (E6, B6): the node taking the cable.
    AddTone(clip, {.from = 170.0f,
                   .to = 100.0f,
                   .glide = 0.03f,
                   .amplitude = 0.5f,
                   .attack = 0.0005f,
                   .decay = 0.02f});
    AddNoise(clip, {.amplitude = 0.4f, .lowpassHz = 3000.0f, .highpass = true, .decay = 0.002f});
    AddTone(clip, {.start = 0.03f,
                   .from = 1318.51f,
                   .to = 1318.51f,
                   .amplitude = 0.4f,
                   .attack = 0.002f,
                   .decay = 0.05f});
    AddTone(clip, {.start = 0.09f,
                   .from = 1975.53f,
                   .to = 1975.53f,
                   .amplitude = 0.35f,
                   .attack = 0.002f,
                   .decay = 0.07f});
    return Finish(std::move(clip));
}

AudioClip PictureLitSwell() {
    AudioClip clip = Blank(1.2f);
    // C major spread over two octaves, each voice rising slowly and dying away: light filling
    // the picture rather than a hit.
    for (float f : {261.63f, 329.63f, 392.0f, 523.25f}) {
        AddTone(clip, {.from = f,
                       .to = f,
                       .amplitude = f < 500.0f ? 0.3f : 0.18f,
                       .attack = 0.25f,
                       .decay = 0.45f});
    }
    return Finish(std::move(clip));
}

AudioClip VictoryFanfare() {
    AudioClip clip = Blank(1.0f);
    // C5 E5 G5 C6, 90 ms apart, bell-like; the last rings on.
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        const float start = 0.09f * static_cast<float>(i);
        const float tau = i == 3 ? 0.3f : 0.12f;
        AddTone(clip, {.start = start,
                       .from = notes[i],
                       .to = notes[i],
                       .amplitude = 0.5f,
                       .attack = 0.003f,
                       .decay = tau});
        AddTone(clip, {.start = start,
                       .from = 2.0f * notes[i],
                       .to = 2.0f * notes[i],
                       .amplitude = 0.12f,
                       .attack = 0.003f,
                       .decay = tau * 0.4f});
    }
    return Finish(std::move(clip));
}

}  // namespace engine::synth
