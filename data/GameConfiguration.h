// The game system through which every part of the game reaches the configuration assets: the
// item, resource, UI and level configuration. The designer names each asset by its resource path
// ("_levelConfiguration": "Config/LevelConfiguration"); an asset not named is taken from its usual
// path. The item catalogue is initialised here, so that items can be added to the backpack.
#pragma once

#include <memory>
#include <string>

#include "data/ItemConfiguration.h"
#include "data/LevelConfiguration.h"
#include "data/ResourceConfiguration.h"
#include "framework/GameSystemBase.h"
#include "ui/UiConfiguration.h"

namespace Talwick::TalwickData {

class GameConfiguration final : public GameSystemBase<GameConfiguration> {
public:
    const TalwickData::ItemConfiguration* ItemConfiguration() const { return items_.get(); }
    const TalwickData::ResourceConfiguration* ResourceConfiguration() const {
        return resources_.get();
    }
    const TalwickUi::UiConfiguration* UiConfiguration() const { return ui_.get(); }
    const TalwickData::LevelConfiguration* LevelConfiguration() const { return levels_.get(); }

    void LoadFields(const engine::Fields& fields) override;

    // The assets at their usual paths read into the resource cache ahead of OnInitialize, one
    // `part` (0 to kReadAheadParts - 1) a call, so that a start kept in short pieces (the web
    // build's) can read each in a step of its own: together they were a third of the boot. An
    // asset that fails is left for OnInitialize to report, as it always has.
    static constexpr int kReadAheadParts = 4;
    static void ReadAhead(int part);

    // For tools and tests that build the configuration in code.
    void SetItemConfiguration(std::shared_ptr<TalwickData::ItemConfiguration> c);
    void SetResourceConfiguration(std::shared_ptr<const TalwickData::ResourceConfiguration> c) {
        resources_ = std::move(c);
    }
    void SetLevelConfiguration(std::shared_ptr<const TalwickData::LevelConfiguration> c) {
        levels_ = std::move(c);
    }
    void SetUiConfiguration(std::shared_ptr<const TalwickUi::UiConfiguration> c) {
        ui_ = std::move(c);
    }

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    void LoadMissing();

    static constexpr const char* kItemPath = "Config/ItemConfiguration";
    static constexpr const char* kResourcePath = "Config/ResourceConfiguration";
    static constexpr const char* kLevelPath = "Config/LevelConfiguration";
    std::string itemPath_ = kItemPath;
    std::string resourcePath_ = kResourcePath;
    std::string levelPath_ = kLevelPath;
    std::string uiPath_ = TalwickUi::UiConfiguration::kResourcePath;
    std::shared_ptr<TalwickData::ItemConfiguration> items_;
    std::shared_ptr<const TalwickData::ResourceConfiguration> resources_;
    std::shared_ptr<const TalwickData::LevelConfiguration> levels_;
    std::shared_ptr<const TalwickUi::UiConfiguration> ui_;
};

}  // namespace Talwick::TalwickData
