// Reading the UI configuration asset; see UiConfiguration.h.
#include "ui/UiConfiguration.h"

#include <nlohmann/json.hpp>

#include "data/GameConfiguration.h"
#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"

namespace Talwick::TalwickUi {

namespace {
// Registers the parser during static initialisation, so it is known before Load() asks for the
// asset.
const bool kLoaderRegistered = [] {
    engine::Resources::RegisterLoader<UiConfiguration>(&UiConfiguration::Parse);
    return true;
}();
}  // namespace

engine::Result<std::shared_ptr<UiConfiguration>> UiConfiguration::Parse(const std::string& file,
                                                                        const std::string& text) {
    using R = engine::Result<std::shared_ptr<UiConfiguration>>;
    auto parsed = engine::ParseJsonText(file, text);
    // Bad JSON text fails with the parser's own message, passed on unchanged.
    if (!parsed) return R::Fail(parsed.error());
    const nlohmann::json& j = parsed.value();
    if (!j.is_object()) return R::Fail(file + ": expected an object with the three clip names");
    auto config = std::make_shared<UiConfiguration>();
    const std::pair<const char*, std::string*> keys[] = {
        {"buttonDownSound", &config->_buttonDownSound},
        {"buttonUpSound", &config->_buttonUpSound},
        {"coinTakenSound", &config->_coinTakenSound}};
    for (const auto& [key, out] : keys) {
        // A missing key is no error and leaves the member at its default, so an empty object
        // parses successfully.
        if (!j.contains(key)) continue;
        // A key of the wrong type rejects the whole file. The message names the key, as in
        // "/coinTakenSound: expected a clip name".
        if (!j[key].is_string()) return R::Fail(file + ": /" + key + ": expected a clip name");
        *out = j[key].get<std::string>();
    }
    return R::Ok(config);
}

std::shared_ptr<const UiConfiguration> UiConfiguration::Load() {
    (void)kLoaderRegistered;
    return engine::Resources::Get().Load<UiConfiguration>(kResourcePath);
}

const UiConfiguration* UiConfiguration::Current() {
    // The configuration attached to the game configuration wins. The asset at the fixed path is
    // used when there is no game configuration or it has none attached.
    if (const auto* game = TalwickData::GameConfiguration::Instance()) {
        if (const UiConfiguration* configured = game->UiConfiguration()) return configured;
    }
    return Load().get();
}

}  // namespace Talwick::TalwickUi
