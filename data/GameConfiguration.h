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

    std::string itemPath_ = "Config/ItemConfiguration";
    std::string resourcePath_ = "Config/ResourceConfiguration";
    std::string levelPath_ = "Config/LevelConfiguration";
    std::string uiPath_ = TalwickUi::UiConfiguration::kResourcePath;
    std::shared_ptr<TalwickData::ItemConfiguration> items_;
    std::shared_ptr<const TalwickData::ResourceConfiguration> resources_;
    std::shared_ptr<const TalwickData::LevelConfiguration> levels_;
    std::shared_ptr<const TalwickUi::UiConfiguration> ui_;
};

}  // namespace Talwick::TalwickData
