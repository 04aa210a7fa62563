// One level button of the main menu's map: its number, a reached or locked look, the route
// piece towards the next level, and once won, a small picture of its lit figure. Every button
// reacts to a tap, locked ones included; the map decides what a selection means.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/screens/LevelButtonRoute.h"

namespace Game::UISystem::Scripts {

class LevelSelectionElement : public engine::Component {
public:
    static constexpr float kLockedNumberRaise = 16.0f;
    static constexpr float kStrokeWidth = 8.0f;  // of the thumbnail's cables

    engine::Event<LevelSelectionElement*> Selected;

    engine::ui::Button* SelfButton = nullptr;
    LevelButtonRoute* _levelButtonRoute = nullptr;
    engine::ui::Image* _backgroundImage = nullptr;
    engine::ui::Text* _levelNumberText = nullptr;
    // Optional: shown on locked levels only.
    engine::SceneObject* _lockIcon = nullptr;
    // Optional: shown while this level is the selected one.
    engine::SceneObject* _selectionMark = nullptr;
    // Optional: a small picture of the level's lit figure, shown once the level is won. Its
    // strokes are made the first time it shows, from the level's file.
    engine::SceneObject* _thumbnail = nullptr;

    // The level's order in the catalogue (0-based).
    int LevelId = 0;

    void Initialize(bool isPlayable, bool isCompleted, bool isLastLevel, int levelId);
    void UpdateView(bool isPlayable, bool isCompleted, bool isLastLevel);
    void UpdateView(bool isPlayable, bool isCompleted);
    void Select() { Selected.Raise(this); }
    void ShowSelected(bool selected) {
        if (_selectionMark) _selectionMark->SetActive(selected);
    }

    // The side the thumbnail takes beside the button: away from the route's dots.
    static float ThumbnailSide(int levelOrder) {
        return levelOrder % 4 == 0 || levelOrder % 4 == 3 ? -1.0f : 1.0f;
    }

private:
    void OnSelfButtonClicked() { Selected.Raise(this); }
    void ShowThumbnail(bool show);
    bool _thumbnailDrawn = false;
};

}  // namespace Game::UISystem::Scripts
