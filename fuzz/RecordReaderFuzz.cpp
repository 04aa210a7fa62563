// Fuzz target: the reader of the saved player record, as the game reads it (a member that cannot
// be read is left out and the rest kept). Any text must either fail with a JsonError or give a
// record whose saved form reads back to the same text, with nothing left out the second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/JsonConvertSettingsInitializer.h"
#include "data/PlayerData.h"
#include "data/PlayerDataController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Talwick::TalwickData;
    static const bool installed = [] {
        JsonConvertSettingsInitializer::SetDefaultSettings();
        return true;
    }();
    (void)installed;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<PlayerData> record;
    std::vector<std::string> dropped;
    try {
        record = PlayerDataController::ReadRecordKeepingWhatReads(text, dropped);
    } catch (const engine::json::JsonError&) {
        return 0;
    }
    if (!record) return 0;
    const std::string saved = engine::json::SerializeObject(*record);
    std::vector<std::string> droppedAgain;
    auto again = PlayerDataController::ReadRecordKeepingWhatReads(saved, droppedAgain);
    if (!again || !droppedAgain.empty() || engine::json::SerializeObject(*again) != saved)
        std::abort();
    return 0;
}
