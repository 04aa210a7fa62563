// Fuzz target: the readers of the configuration assets. The first byte chooses the reader (the
// corpus files start with it), the rest is the file's text. Any text must give a value or a
// message; the system list is also built once, unawoken, so the designer fields of every system
// class are read as at start-up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/ItemConfiguration.h"
#include "data/JsonConvertSettingsInitializer.h"
#include "data/LevelConfiguration.h"
#include "data/ResourceConfiguration.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/GameSystemConfiguration.h"
#include "ui/UiConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Talwick;
    static engine::Runtime* runtime = [] {
        engine::Log::SetEcho(false);
        TalwickData::JsonConvertSettingsInitializer::SetDefaultSettings();
        return new engine::Runtime();
    }();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            if (auto config = GameSystemConfiguration::Parse("fuzz.json", text)) {
                (void)config.value()->CheckSystemFields();
            }
            break;
        case 1:
            (void)TalwickData::LevelConfiguration::FromText("fuzz.json", text);
            break;
        case 2:
            (void)TalwickData::ItemConfiguration::FromText("fuzz.json", text);
            break;
        case 3:
            (void)TalwickData::ResourceConfiguration::FromText("fuzz.json", text);
            break;
        case 4:
            (void)TalwickUi::UiConfiguration::Parse("fuzz.json", text);
            break;
        default: {
            engine::AudioMixer mixer("Fuzz");
            (void)engine::Audio::ReadMixerText("fuzz.json", text, mixer);
            break;
        }
    }
    engine::Log::Clear();
    runtime->Frame(1.0f / 60.0f);
    return 0;
}
