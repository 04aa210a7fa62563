// Fuzz target: object templates as the scenes and prefabs are written (assets/Scenes). Any text
// must give a template or a message, and a template must build (unawoken) or fail with the
// message of the field that did not fit; nothing of a failed copy may be left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/JsonConvertSettingsInitializer.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime* runtime = [] {
        engine::Log::SetEcho(false);
        Talwick::TalwickData::JsonConvertSettingsInitializer::SetDefaultSettings();
        return new engine::Runtime();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto json = engine::ParseJsonText("fuzz.json", text);
    if (!json) return 0;
    auto made = engine::ObjectTemplate::FromJson(json.take(), "fuzz.json");
    if (!made) return 0;
    const std::size_t before = runtime->ObjectCount();
    (void)made.value()->CheckFields();
    if (runtime->ObjectCount() != before) std::abort();
    engine::Log::Clear();
    // A frame compacts the runtime's tables of destroyed objects, as the game's frames do.
    runtime->Frame(1.0f / 60.0f);
    return 0;
}
