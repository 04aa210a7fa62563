// The UI's configuration asset (assets/Config/UiConfiguration.json): the three sound clips the
// interface plays, by clip name: the button press and release and the coin arriving in the money
// indicator.
//
// File form: { "buttonDownSound": "ButtonDown", "buttonUpSound": "ButtonUp",
//              "coinTakenSound": "CoinTaken" }
#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace Talwick::TalwickUi {

class UiConfiguration {
public:
    static constexpr const char* kResourcePath = "Config/UiConfiguration";

    const std::string& ButtonDownSound() const { return _buttonDownSound; }
    const std::string& ButtonUpSound() const { return _buttonUpSound; }
    const std::string& CoinTakenSound() const { return _coinTakenSound; }
    void SetButtonDownSound(std::string clip) { _buttonDownSound = std::move(clip); }
    void SetButtonUpSound(std::string clip) { _buttonUpSound = std::move(clip); }
    void SetCoinTakenSound(std::string clip) { _coinTakenSound = std::move(clip); }

    static engine::Result<std::shared_ptr<UiConfiguration>> Parse(const std::string& file,
                                                                  const std::string& text);
    // The shipped asset; none (logged) when missing or malformed.
    static std::shared_ptr<const UiConfiguration> Load();
    // The one the game configuration names ("_uiConfiguration"), else the shipped asset: a
    // designer who points the game at another configuration gets it everywhere.
    static const UiConfiguration* Current();

private:
    std::string _buttonDownSound;
    std::string _buttonUpSound;
    std::string _coinTakenSound;
};

}  // namespace Talwick::TalwickUi
