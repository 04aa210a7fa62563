// Key enumerations of the UI content. The manager itself keys frames by string; the game's frame
// keys are written out where each frame names itself.
#pragma once

namespace Talwick::TalwickUi {

struct UIContentKeys {
    enum class PanelKeys { None = 0, GameOverPanel = 1 };
    enum class PopupKeys { None = 0 };
    enum class OverlayKeys { None = 0 };
};

}  // namespace Talwick::TalwickUi
