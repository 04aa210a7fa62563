// Fuzz target: the reader of the saved player record. Any text must either fail with a JsonError
// or give a record whose saved form reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/JsonConvertSettingsInitializer.h"
#include "data/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Talwick::TalwickData;
    static const bool installed = [] {
        JsonConvertSettingsInitializer::SetDefaultSettings();
        return true;
    }();
    (void)installed;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<PlayerData> record;
    try {
        record = engine::json::DeserializeShared<PlayerData>(text);
    } catch (const engine::json::JsonError&) {
        return 0;
    }
    if (!record) return 0;
    const std::string saved = engine::json::SerializeObject(*record);
    auto again = engine::json::DeserializeShared<PlayerData>(saved);
    if (!again || engine::json::SerializeObject(*again) != saved) std::abort();
    return 0;
}
