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

// A sine from `start` seconds whose frequency glides from f0 to f1 over `glide` seconds, with a
// `attack`-second rise and an exponential decay of time constant `tau`.
void AddTone(AudioClip& clip, float start, float f0, float f1, float glide, float amplitude,
             float attack, float tau) {
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        const float k = glide > 0.0f ? std::min(t / glide, 1.0f) : 1.0f;
        phase += kTwoPi * (f0 + (f1 - f0) * k) / kRate;
        const float rise = attack > 0.0f ? std::min(t / attack, 1.0f) : 1.0f;
        clip.samples[i] += amplitude * rise * std::exp(-t / tau) * std::sin(phase);
    }
}

// Noise through a one-pole low-pass (cutoff `lowpassHz`, 0 for none) and, when `highpass`, the
// difference from that low-pass instead (the bright part), decaying with `tau`.
void AddNoise(AudioClip& clip, float amplitude, float lowpassHz, bool highpass, float tau) {
    Noise noise;
    const float a = lowpassHz > 0.0f ? 1.0f - std::exp(-kTwoPi * lowpassHz / kRate) : 1.0f;
    float low = 0.0f;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.Next();
        low += a * (n - low);
        clip.samples[i] += amplitude * std::exp(-t / tau) * (highpass ? n - low : low);
    }
}

// Linear fades of `seconds` at both ends.
void Fade(AudioClip& clip, float inSeconds, float outSeconds) {
    const std::size_t n = clip.samples.size();
    const auto in = std::min(n, static_cast<std::size_t>(inSeconds * kRate));
    const auto out = std::min(n, static_cast<std::size_t>(outSeconds * kRate));
    for (std::size_t i = 0; i < in; ++i) clip.samples[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) clip.samples[n - 1 - i] *= static_cast<float>(i) / out;
}

AudioClip Finish(AudioClip clip) {
    Fade(clip, 0.0005f, 0.005f);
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
    AddTone(clip, 0.0f, 560.0f, 470.0f, 0.03f, 0.6f, 0.001f, 0.012f);
    AddTone(clip, 0.0f, 1120.0f, 940.0f, 0.03f, 0.2f, 0.001f, 0.006f);
    AddNoise(clip, 0.25f, 2500.0f, false, 0.003f);
    return Finish(std::move(clip));
}

AudioClip ButtonUpClick() {
    AudioClip clip = Blank(0.04f);
    // Higher and shorter than the press, rising slightly: the button springing back.
    AddTone(clip, 0.0f, 760.0f, 820.0f, 0.02f, 0.55f, 0.001f, 0.008f);
    AddTone(clip, 0.0f, 1520.0f, 1640.0f, 0.02f, 0.15f, 0.001f, 0.004f);
    AddNoise(clip, 0.15f, 4000.0f, false, 0.002f);
    return Finish(std::move(clip));
}

AudioClip CoinChime() {
    AudioClip clip = Blank(0.55f);
    // Two bell notes a fourth apart (B5, then E6), each a fundamental with quickly fading
    // overtones; the second rings longer.
    const float b5 = 987.77f, e6 = 1318.51f;
    AddTone(clip, 0.0f, b5, b5, 0.0f, 0.5f, 0.002f, 0.09f);
    AddTone(clip, 0.0f, 2 * b5, 2 * b5, 0.0f, 0.15f, 0.002f, 0.04f);
    AddTone(clip, 0.075f, e6, e6, 0.0f, 0.6f, 0.002f, 0.16f);
    AddTone(clip, 0.075f, 2 * e6, 2 * e6, 0.0f, 0.18f, 0.002f, 0.06f);
    AddTone(clip, 0.075f, 3 * e6, 3 * e6, 0.0f, 0.06f, 0.002f, 0.03f);
    return Finish(std::move(clip));
}

AudioClip PlugInSnap() {
    AudioClip clip = Blank(0.15f);
    // The plug's body: a low thump dropping in pitch; the contact: a bright tick of high noise and
    // a short metallic ring.
    AddTone(clip, 0.0f, 150.0f, 90.0f, 0.04f, 0.7f, 0.0005f, 0.025f);
    AddNoise(clip, 0.6f, 3000.0f, true, 0.002f);
    AddTone(clip, 0.002f, 2900.0f, 2900.0f, 0.0f, 0.12f, 0.0005f, 0.015f);
    AddTone(clip, 0.002f, 4170.0f, 4170.0f, 0.0f, 0.08f, 0.0005f, 0.01f);
    return Finish(std::move(clip));
}

AudioClip PlugBackKnock() {
    AudioClip clip = Blank(0.14f);
    // Duller and lower than the snap, falling: the plug going home without seating.
    AddTone(clip, 0.0f, 330.0f, 180.0f, 0.07f, 0.7f, 0.001f, 0.03f);
    AddTone(clip, 0.0f, 660.0f, 360.0f, 0.07f, 0.12f, 0.001f, 0.015f);
    AddNoise(clip, 0.2f, 1200.0f, false, 0.006f);
    return Finish(std::move(clip));
}

AudioClip RopeCollectedSwish() {
    AudioClip clip = Blank(0.4f);
    // A sweep upwards as the rope draws in, bright noise for the rush, and a soft bell at the end.
    AddTone(clip, 0.0f, 280.0f, 760.0f, 0.28f, 0.45f, 0.04f, 0.12f);
    AddNoise(clip, 0.25f, 5000.0f, true, 0.08f);
    AddTone(clip, 0.22f, 1174.66f, 1174.66f, 0.0f, 0.35f, 0.003f, 0.07f);
    return Finish(std::move(clip));
}

AudioClip CablePluggedChime() {
    AudioClip clip = Blank(0.3f);
    // The plug's snap, then two short notes a fifth apart (E6, B6): the node taking the cable.
    AddTone(clip, 0.0f, 170.0f, 100.0f, 0.03f, 0.5f, 0.0005f, 0.02f);
    AddNoise(clip, 0.4f, 3000.0f, true, 0.002f);
    AddTone(clip, 0.03f, 1318.51f, 1318.51f, 0.0f, 0.4f, 0.002f, 0.05f);
    AddTone(clip, 0.09f, 1975.53f, 1975.53f, 0.0f, 0.35f, 0.002f, 0.07f);
    return Finish(std::move(clip));
}

AudioClip PictureLitSwell() {
    AudioClip clip = Blank(1.2f);
    // C major spread over two octaves, each voice rising slowly and dying away: light filling
    // the picture rather than a hit.
    for (float f : {261.63f, 329.63f, 392.0f, 523.25f}) {
        AddTone(clip, 0.0f, f, f, 0.0f, f < 500.0f ? 0.3f : 0.18f, 0.25f, 0.45f);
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
        AddTone(clip, start, notes[i], notes[i], 0.0f, 0.5f, 0.003f, tau);
        AddTone(clip, start, 2.0f * notes[i], 2.0f * notes[i], 0.0f, 0.12f, 0.003f, tau * 0.4f);
    }
    return Finish(std::move(clip));
}

}  // namespace engine::synth
