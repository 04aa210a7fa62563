// The level bar, the content of the level panel: the level's number as the map shows it, the
// stage, the moves against par, and the buttons back to the map, restart, undo and hint. It shows
// what the game scene's player aids offer; each button is interactable exactly when its action is
// possible, so a disabled button looks it.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine {
class SceneObject;
}

namespace Game::UISystem::Scripts {

class LevelBar : public engine::Component {
public:
    // Every button is at least this big in reference units: 48 dp on the screen table's densest
    // screen for its width (720 x 1280 at 2.0 draws the 1080-unit canvas at 2/3).
    static constexpr float kButtonSize = 156.0f;
    static constexpr float kTopBarHeight = 230.0f;
    static constexpr float kBottomBarHeight = 230.0f;

    engine::ui::Text* _titleText = nullptr;
    engine::ui::Text* _stageText = nullptr;
    engine::ui::Text* _movesText = nullptr;
    engine::ui::Button* _backButton = nullptr;
    engine::ui::Button* _restartButton = nullptr;
    engine::ui::Button* _undoButton = nullptr;
    engine::ui::Button* _hintButton = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The bar on the screen now, or null.
    static LevelBar* Shown();

    // Builds the bar into the level panel's object.
    static void Build(engine::SceneObject& levelPanel);

private:
    void Refresh();
    // The undo button pulses while the hint advises it.
    void PulseUndo(bool on);

    engine::Tween _undoPulse;
    bool _undoPulsing = false;
};

}  // namespace Game::UISystem::Scripts
