// Sound effects and haptics: the stored switches across restarts, the mixer level that follows the
// sound switch, the round-robin sources and their pitch, the presets, and the synthesised clips.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/haptics/Haptics.h"
#include "engine/prefs/PreferenceStore.h"
#include "feedback/HapticController.h"
#include "feedback/TalSoundManager.h"
#include "tests/SystemMaker.h"
#include "tests/TempDir.h"

namespace {

using TalwickFeedback::HapticController;
using TalwickFeedback::TalSoundManager;

// Drives the sound and haptic systems inside a live runtime and reads their effect back from the
// preference store, the mixer's exposed level and the recorded plays. The fixture gives each test
// its own preference folder; Restart destroys the runtime and builds both systems again over that
// folder, so a switch can come through only by way of the store. The tests below the fixture's own
// take the mixer alone, a faulty mixer file and the synthesised clips.
class Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        dir_ = tests::TempDir(std::string("feedback_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left; a stored switch would spoil
        // the first-start test.
        std::filesystem::remove_all(dir_);
        Restart();
    }
    void TearDown() override {
        // The runtime goes first, so nothing it does while closing can put files back into a
        // folder already removed.
        rt.reset();
        std::filesystem::remove_all(dir_);
        engine::Log::SetEcho(true);
    }
    // A new run of the game on the same stored preferences.
    void Restart() {
        // make_unique runs before the assignment frees the old object, so without this reset two
        // runtimes would exist at once. A reference taken from Store() before a restart is invalid
        // after it.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        // Must come before the systems are made, so that they start from this test's switches.
        Store().SetFolder(dir_);
        sound = tw_test::MakeSystem<TalSoundManager>(
            *rt, {{"_mainAudioMixerGroup", "MainMixer/Effects"}});
        haptics = tw_test::MakeSystem<HapticController>(*rt);
    }
    engine::PreferenceStore& Store() { return rt->GetService<engine::PreferenceStore>(); }
    float MasterDb() {
        // Starts at a level no test expects (they look for 0 and -80), so a read that leaves it
        // untouched cannot pass for a real one.
        float db = 1.0f;
        EXPECT_TRUE(sound->MainAudioMixerGroup()->Mixer().GetFloat("MasterVolumeLevel", db));
        return db;
    }
    const std::vector<engine::AudioPlay>& Plays() { return engine::Audio::Get().Plays(); }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Runtime> rt;
    TalSoundManager* sound = nullptr;
    HapticController* haptics = nullptr;
};

TEST_F(Feedback, FirstStartHasBothSwitchesOnAndStoresOnlyTheSoundSwitch) {
    EXPECT_TRUE(sound->SoundsEffectsEnabled());
    EXPECT_TRUE(haptics->HapticEnabled());
    // The fallback of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(Store().GetInt("tal_sound_effects_enabled", -1), 1);
    EXPECT_FALSE(Store().HasKey("tal_haptic_enabled"));
    EXPECT_EQ(MasterDb(), 0.0f);
}

TEST_F(Feedback, SoundOffMutesTheMixerPlaysNothingAndSurvivesARestart) {
    sound->ToggleSoundEffects(false);
    EXPECT_EQ(MasterDb(), -80.0f);
    EXPECT_EQ(Store().GetInt("tal_sound_effects_enabled", -1), 0);
    // Dropped, not held back: the play list stays empty although the clip itself exists.
    sound->PlaySoundEffect(*engine::Audio::Get().Clip("ButtonDown"), false);
    EXPECT_TRUE(Plays().empty());

    Restart();
    EXPECT_FALSE(sound->SoundsEffectsEnabled());
    EXPECT_EQ(MasterDb(), -80.0f);
    sound->ToggleSoundEffects(true);
    EXPECT_EQ(MasterDb(), 0.0f);
    Restart();
    EXPECT_TRUE(sound->SoundsEffectsEnabled());
}

TEST_F(Feedback, EffectsAlternateSourcesAtPitchOneUnlessRandomised) {
    auto clip = engine::Audio::Get().Clip("CoinTaken");
    // Three plays over two sources give 0, 1, 0; the third shows the wrap.
    for (int i = 0; i < 3; ++i) sound->PlaySoundEffect(*clip, false);
    ASSERT_EQ(Plays().size(), 3u);
    EXPECT_EQ(Plays()[0].source, "TalSoundManager/0");
    EXPECT_EQ(Plays()[1].source, "TalSoundManager/1");
    EXPECT_EQ(Plays()[2].source, "TalSoundManager/0");
    for (const auto& p : Plays()) {
        EXPECT_EQ(p.clip, "CoinTaken");
        EXPECT_EQ(p.pitch, 1.0f);
        EXPECT_EQ(p.volume, 1.0f);
    }
    // Each play reaches the device as a play of its own, so the three overlap.
    EXPECT_EQ(engine::Audio::Get().Recorder().calls.size(), 3u);

    // Both start outside the allowed range on the far side, so the first play sets them both. The
    // pitches may span at most 1.2 - 0.8 = 0.4, and 300 plays must cover more than 0.3 of it.
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 300; ++i) {
        sound->PlaySoundEffect(*clip, true);
        low = std::min(low, Plays().back().pitch);
        high = std::max(high, Plays().back().pitch);
    }
    EXPECT_GE(low, 0.8f);
    EXPECT_LE(high, 1.2f);
    EXPECT_GT(high - low, 0.3f);  // really varies
}

TEST_F(Feedback, HapticPresetsPlayOnlyWhileTheSwitchIsOnAndTheSwitchPersists) {
    haptics->PlayLightHaptic();
    haptics->PlayMediumHaptic();
    haptics->PlaySuccessHaptic();
    haptics->PlaySelectionHaptic();
    haptics->PlayFailHaptic();
    std::vector<std::string_view> played;
    for (const auto& p : engine::Haptics::Get().Plays())
        played.push_back(engine::HapticPresetName(p.preset));
    EXPECT_EQ(played, (std::vector<std::string_view>{"LightImpact", "MediumImpact", "Success",
                                                     "Selection", "Failure"}));

    haptics->ToggleHaptic(false);
    EXPECT_EQ(Store().GetInt("tal_haptic_enabled", -1), 0);
    haptics->PlayLightHaptic();
    // Still the five from above: the play made with the switch off added none.
    EXPECT_EQ(engine::Haptics::Get().Plays().size(), 5u);
    Restart();
    EXPECT_FALSE(haptics->HapticEnabled());
    haptics->PlaySuccessHaptic();
    // The count is zero here, not five, because the restarted runtime begins with an empty list.
    EXPECT_TRUE(engine::Haptics::Get().Plays().empty());
}

TEST(AudioMixer, ExposedParametersAndGroupGains) {
    engine::AudioMixer mixer("M");
    engine::AudioMixerGroup& fx = mixer.AddGroup("Effects");
    mixer.ExposeVolume("MasterVolumeLevel", mixer.Master());
    EXPECT_FALSE(mixer.SetFloat("Unknown", -10.0f));
    EXPECT_TRUE(mixer.SetFloat("MasterVolumeLevel", -20.0f));
    fx.SetVolumeDb(-6.0f);
    // Gains multiply up to the master: -20 dB is 0.1 and -6 dB is 10^(-6/20) = 0.501187, so the
    // group ends at about 0.0501, which is -26 dB.
    EXPECT_NEAR(fx.Gain(), 0.1f * 0.501187f, 1e-5f);
    // By the formula alone -80 dB would still leave 0.0001 * 0.501, about 0.00005; the exact zero
    // below needs a cut-off at the bottom.
    mixer.SetFloat("MasterVolumeLevel", -80.0f);
    EXPECT_EQ(fx.Gain(), 0.0f);  // the bottom of the fader is silence
}

TEST(AudioMixer, UnreadableMixerFileIsReportedWithFileAndPlace) {
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    const auto dir = tests::TempDir("mixer");
    std::filesystem::create_directories(dir / "Audio");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // looked up. Its only group names a parent that was never defined.
    std::ofstream(dir / "Audio" / "Bad.json") << R"({"groups": [{"name": "A", "parent": "Nope"}]})";
    engine::Resources::Get().SetRoot(dir);
    // The part before the slash picks the file under Audio, the part after it the group. A bad
    // file gives null and a log line, not an exception.
    EXPECT_EQ(engine::Audio::Get().FindGroup("Bad/A"), nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("Bad.json: /groups/0/parent: expected a group defined earlier"));
    EXPECT_EQ(engine::Audio::Get().FindGroup("Missing/A"), nullptr);
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
}

TEST(Synth, ClipsAreShortNormalisedAndStartAndEndInSilence) {
    engine::Runtime rt;
    struct Case {
        const char* name;
        float minLength, maxLength;
    };
    for (Case c : {Case{"ButtonDown", 0.03f, 0.08f}, Case{"ButtonUp", 0.02f, 0.06f},
                   Case{"CoinTaken", 0.3f, 0.8f}, Case{"PlugIn", 0.08f, 0.25f}}) {
        SCOPED_TRACE(c.name);
        auto clip = engine::Audio::Get().Clip(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GE(clip->Length(), c.minLength);
        EXPECT_LE(clip->Length(), c.maxLength);
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_NEAR(peak, engine::synth::kPeak, 1e-4f);
        // Mean of the squared samples. In a clip of 0.05 s, 2205 samples, a single full-scale one
        // would give only 1 / 2205 = 0.00045 and fail.
        EXPECT_GT(energy / static_cast<double>(clip->samples.size()), 1e-3);  // not a lone spike
        // A jump from or to silence at either end would be heard as a click.
        EXPECT_LT(std::abs(clip->samples.front()), 1e-3f);
        EXPECT_LT(std::abs(clip->samples.back()), 1e-3f);
    }
    EXPECT_EQ(engine::Audio::Get().Clip("NoSuchClip"), nullptr);
}

}  // namespace
