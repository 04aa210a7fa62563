// OpenAL Soft through its loopback device: the mix is rendered into memory, so the test hears what
// was played. A short click must be heard; one-shots on one source overlap; pitch changes length;
// the master volume in decibels governs the mix; no device means a silent, harmless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/openal/AudioDevice.h"

using platform::openal::AudioDevice;
using platform::openal::ClipData;

namespace {
constexpr int kRate = 44100;

// A button click: a short decaying tone, 60 ms.
ClipData Click() {
    ClipData c;
    c.sampleRate = kRate;
    const int n = kRate * 60 / 1000;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        c.samples.push_back(0.8f * std::exp(-t * 60.0f) * std::sin(2.0f * 3.14159f * 1200.0f * t));
    }
    return c;
}

std::unique_ptr<AudioDevice> Loopback() {
    auto dev = AudioDevice::OpenLoopback(kRate);
    if (!dev) {
        ADD_FAILURE() << dev.error();
        return nullptr;
    }
    return dev.take();
}

// Peak level and the number of frames above a whisper, over `frames` rendered frames.
struct Heard {
    float peak = 0;
    int loudFrames = 0;
};
Heard Listen(AudioDevice& dev, int frames) {
    std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
    dev.Render(buf.data(), frames);
    Heard h;
    for (int i = 0; i < frames; ++i) {
        const float a = std::max(std::abs(buf[2 * i]), std::abs(buf[2 * i + 1]));
        h.peak = std::max(h.peak, a);
        if (a > 0.01f) ++h.loudFrames;
    }
    return h;
}
}  // namespace

TEST(Audio, LoopbackHearsTheButtonClick) {
    auto dev = Loopback();
    if (!dev) return;
    const auto clip = dev->CreateBuffer(Click());
    ASSERT_NE(clip, 0u);
    const auto src = dev->CreateSource();
    EXPECT_LT(Listen(*dev, 2048).peak, 1e-4f);  // silence before
    dev->PlayOneShot(src, clip);
    const Heard h = Listen(*dev, kRate / 5);
    EXPECT_GT(h.peak, 0.1f);
    EXPECT_GT(h.loudFrames, kRate * 20 / 1000);
    EXPECT_LT(Listen(*dev, 2048).peak, 1e-4f);  // and silence after
}

TEST(Audio, OneShotsOverlapAndPitchIsTheSources) {
    auto dev = Loopback();
    if (!dev) return;
    const auto clip = dev->CreateBuffer(Click());
    const auto src = dev->CreateSource();
    dev->PlayOneShot(src, clip);
    dev->PlayOneShot(src, clip);  // does not cut the first
    EXPECT_EQ(dev->PlayingVoices(src), 2);
    const Heard both = Listen(*dev, kRate / 5);
    dev->PlayOneShot(src, clip);
    const Heard one = Listen(*dev, kRate / 5);
    EXPECT_GT(both.peak, one.peak * 1.5f);

    // Twice the pitch: the clip is over in half the time.
    dev->SetPitch(src, 2.0f);
    dev->PlayOneShot(src, clip);
    const Heard fast = Listen(*dev, kRate / 5);
    EXPECT_LT(fast.loudFrames, one.loudFrames * 0.7);
    EXPECT_GT(fast.loudFrames, one.loudFrames * 0.3);
}

TEST(Audio, MasterVolumeInDecibels) {
    auto dev = Loopback();
    if (!dev) return;
    const auto clip = dev->CreateBuffer(Click());
    const auto src = dev->CreateSource();
    auto peakAt = [&](float db) {
        dev->SetMasterVolumeDb(db);
        dev->PlayOneShot(src, clip);
        return Listen(*dev, kRate / 5).peak;
    };
    const float full = peakAt(0.0f);
    const float minus6 = peakAt(-6.0f);
    EXPECT_NEAR(minus6 / full, 0.501f, 0.05f);
    EXPECT_EQ(peakAt(-80.0f), 0.0f);  // the sound switch's "off"
    EXPECT_NEAR(peakAt(0.0f), full, full * 0.05f);
}

TEST(Audio, BadInputAndNoDeviceAreHarmless) {
    auto dev = Loopback();
    if (!dev) return;
    EXPECT_EQ(dev->CreateBuffer(ClipData{}), 0u);
    ClipData five;
    five.channels = 5;
    five.samples = {0.1f, 0.2f};
    EXPECT_EQ(dev->CreateBuffer(five), 0u);
    dev->PlayOneShot(-1, 1);
    dev->PlayOneShot(42, 1);
    dev->SetPitch(7, 2.0f);
    EXPECT_EQ(dev->PlayingVoices(3), 0);
    // A buffer destroyed while it sounds stops that voice first.
    const auto clip = dev->CreateBuffer(Click());
    const auto src = dev->CreateSource();
    dev->PlayOneShot(src, clip);
    dev->DestroyBuffer(clip);
    EXPECT_EQ(dev->PlayingVoices(src), 0);
}

TEST(Audio, NullDriverStartsCleanlyAndSaysSo) {
    // What a machine without a sound card does: OpenAL Soft's null backend.
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto dev = AudioDevice::OpenDefault();
    ASSERT_TRUE(dev);
    if (dev->IsSilent()) {
        EXPECT_TRUE(engine::Log::Contains("no sound device"));
    } else {
        EXPECT_TRUE(engine::Log::Contains("audio: "));
    }
    const auto clip = dev->CreateBuffer(Click());
    const auto src = dev->CreateSource();
    dev->SetMasterVolumeDb(-3.0f);
    dev->PlayOneShot(src, clip);  // plays nowhere, harms nothing
    EXPECT_FLOAT_EQ(dev->MasterVolumeDb(), -3.0f);
}
