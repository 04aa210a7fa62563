// The designers' tools in the debug console.
#include "data/DesignerCommands.h"

#include <fstream>

#include "data/ExistingPlayerDataModifier.h"
#include "data/JsonConvertSettingsInitializer.h"
#include "data/LevelConfiguration.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptions.h"

namespace Talwick::TalwickData {
namespace {

// Reuses the component already in the current runtime and creates one only if there is none, so
// that Load and a later SaveAndClear work on the same object.
ExistingPlayerDataModifier& Modifier() {
    engine::Runtime& rt = engine::Runtime::Current();
    if (auto* found = rt.FindFirst<ExistingPlayerDataModifier>(true)) return *found;
    return *rt.CreateObject("ExistingPlayerDataModifier")
                ->AddComponent<ExistingPlayerDataModifier>();
}

// Runs f and turns a std::exception into a log error that starts with the command's name, so a
// failed load or save does not escape into the console. Exceptions of other types pass through.
template <class F>
void Guarded(const char* what, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(what) + ": " + e.what());
    }
}

// The lambda runs during static initialisation, and the bool exists only to trigger it.
// Registration touches no runtime or file: the commands look those up when they are run.
[[maybe_unused]] const bool kRegistered = [] {
    engine::DebugOptions::Add(
        DesignerCommands::kCategory, "FillLevelOrdersFromLevelNameSuffixes",
        [] {
            const auto file = engine::Resources::Get().FileOf("Config/LevelConfiguration");
            auto r = DesignerCommands::FillLevelOrdersInFile(file);
            if (r) {
                engine::Log::Info("Level orders filled for " + std::to_string(r.value()) +
                                  " levels in " + file.string());
            } else {
                engine::Log::Error(r.error());
            }
        },
        "Rewrite every level's order in the level catalogue from its name? The file is written "
        "over.");
    engine::DebugOptions::Add(DesignerCommands::kCategory, "PlayerData Load",
                              [] { Guarded("PlayerData Load", [] { Modifier().Load(); }); });
    // Like the level-order command, this one overwrites stored data and so passes a question as
    // its last argument; Load and Clear pass none.
    engine::DebugOptions::Add(
        DesignerCommands::kCategory, "PlayerData SaveAndClear",
        [] { Guarded("PlayerData SaveAndClear", [] { Modifier().SaveAndClear(); }); },
        "Write the edited record over the player's saved progress?");
    engine::DebugOptions::Add(DesignerCommands::kCategory, "PlayerData Clear",
                              [] { Modifier().Clear(); });
    return true;
}();

}  // namespace

// Reads, parses and renumbers in memory, and opens the file for writing only at the end, so a
// failure in any of those steps returns with the file as it was.
engine::Result<int> DesignerCommands::FillLevelOrdersInFile(const std::filesystem::path& file) {
    auto text = engine::ReadDesignerFile(file);
    if (!text) return engine::Result<int>::Fail(text.error());
    auto loaded = LevelConfiguration::FromText(file.string(), text.value());
    if (!loaded) return engine::Result<int>::Fail(loaded.error());
    LevelConfiguration& config = *loaded.value();
    try {
        config.FillLevelOrdersFromLevelNameSuffixes();
    } catch (const std::exception& e) {
        // Nothing is written: the file keeps its orders when any name does not fit.
        return engine::Result<int>::Fail(file.string() + ": " + e.what());
    }
    // Must come before the Serializer below is made, so that the file is written with the game's
    // JSON settings.
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    // The whole text is built before the file is truncated. It is generated anew with an indent of
    // two, so hand-made formatting in the old file is not kept.
    const std::string out = engine::json::Serializer().ToJson(config).dump(2) + "\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
    // Counts all levels in the catalogue, including those whose order was already right.
    return engine::Result<int>::Ok(static_cast<int>(config.AllLevels().size()));
}

}  // namespace Talwick::TalwickData
