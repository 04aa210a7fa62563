// Access to the configuration assets.
#include "data/GameConfiguration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"

namespace Talwick::TalwickData {

// The path members already hold the usual paths, so a field the designer leaves out keeps its
// default. Only paths are stored here; LoadMissing reads the assets later, and a path set to ""
// makes it skip that asset.
void GameConfiguration::LoadFields(const engine::Fields& fields) {
    fields.Get("_itemConfiguration", itemPath_);
    fields.Get("_resourceConfiguration", resourcePath_);
    fields.Get("_levelConfiguration", levelPath_);
    fields.Get("_uiConfiguration", uiPath_);
}

// Initialises the very object passed in, which the caller may still share; null simply empties the
// catalogue.
void GameConfiguration::SetItemConfiguration(std::shared_ptr<TalwickData::ItemConfiguration> c) {
    items_ = std::move(c);
    if (items_) items_->Initialize();
}

void GameConfiguration::OnInitialize() {
    LoadMissing();
}

// Being static, this knows only the usual paths, so an asset named elsewhere gains nothing from
// it. The results are dropped because the filled cache is what counts.
void GameConfiguration::ReadAhead(int part) {
    auto& resources = engine::Resources::Get();
    switch (part) {
        case 0:
            (void)resources.TryLoad<TalwickData::LevelConfiguration>(kLevelPath);
            break;
        case 1:
            (void)resources.TryLoad<TalwickData::ResourceConfiguration>(kResourcePath);
            break;
        case 2:
            (void)resources.TryLoad<TalwickUi::UiConfiguration>(
                TalwickUi::UiConfiguration::kResourcePath);
            break;
        // Takes part 3, and any number outside the range as well.
        default:
            (void)resources.TryLoad<TalwickData::ItemConfiguration>(kItemPath);
            break;
    }
}

// Fills only what is still null, so a configuration handed in through a setter before OnInitialize
// is kept and its file is not read.
void GameConfiguration::LoadMissing() {
    auto& resources = engine::Resources::Get();
    if (!levels_ && !levelPath_.empty()) {
        levels_ = resources.Load<TalwickData::LevelConfiguration>(levelPath_);
    }
    if (!resources_ && !resourcePath_.empty()) {
        resources_ = resources.Load<TalwickData::ResourceConfiguration>(resourcePath_);
    }
    if (!ui_ && !uiPath_.empty()) ui_ = resources.Load<TalwickUi::UiConfiguration>(uiPath_);
    if (!items_ && !itemPath_.empty()) {
        // A copy of our own: initialising the catalogue changes it, the cached asset stays as read.
        if (auto loaded = resources.Load<TalwickData::ItemConfiguration>(itemPath_)) {
            // The copy has its own look-up map but shares the item descriptions with the cached
            // asset by pointer.
            SetItemConfiguration(std::make_shared<TalwickData::ItemConfiguration>(*loaded));
        }
    }
}

}  // namespace Talwick::TalwickData

using Talwick::TalwickData::GameConfiguration;
TW_REGISTER_COMPONENT(GameConfiguration)
