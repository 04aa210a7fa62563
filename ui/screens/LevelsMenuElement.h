// The main menu's level map: one button per level of the catalogue, stacked from the bottom up,
// with the route between them. Exactly one button pulses: the selected one. The map scrolls so
// that the selected button stands at a fixed height in its window, and the finger drags it up
// and down through the whole route.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "ui/screens/LevelSelectionElement.h"

namespace Game::UISystem::Scripts {

class LevelsMenuElement : public engine::Component {
public:
    static constexpr float kPulseHalf = 0.75f;  // seconds from rest to the largest
    engine::Event<int> ALevelSelected;

    engine::SceneObject* _levelButtonsContent = nullptr;
    std::shared_ptr<const engine::ObjectTemplate> _levelSelectionElementPrefab;
    engine::ui::RectTransform* _mapScroll = nullptr;
    // Optional: the space the map may use and its masked window, sized to whole rows of it.
    engine::ui::RectTransform* _mapArea = nullptr;
    engine::ui::RectTransform* _mapWindow = nullptr;

    // Builds the buttons; the same as InitializeChapterButtons (the map has no chapters).
    void Initialize() { InitializeChapterButtons(); }
    void InitializeChapterButtons();
    void RefreshElements();
    void SelectMaxReachedLevelElement();
    // Selects the level of that order, as a tap on its button would.
    void SelectLevelElement(int order);
    void FocusOnSelectedLevel();

    const std::vector<LevelSelectionElement*>& Elements() const { return _levelSelectionElements; }
    LevelSelectionElement* SelectedElement() const {
        return _currentlySelectedMissionSelectionElement;
    }
    float ElementHeight() const { return _levelSelectionElementHeight; }
    bool SelectionPulsing() const { return _selectionTween.IsActive(); }

    // A drag this long (pixels) inside the map's window scrolls it instead of pressing a level.
    static constexpr float kDragStart = 24.0f;

    void Update() override;
    // The scroll position of the content (reference units) and its limits: the first level and
    // the last each as high as a focused level stands.
    float Scroll() const;
    void ScrollTo(float y);
    bool Dragging() const { return _dragging; }
    void OnDestroy() override { _selectionTween.Kill(); }
    // Sizes the window to as many whole rows as the area holds, with a margin above and below.
    void FitWindowToRows();

private:
    void OnAMissionSelected(LevelSelectionElement* element) { SelectMission(element); }
    void SelectMission(LevelSelectionElement* element);
    void PlaySelectionTween(LevelSelectionElement* element);

    LevelSelectionElement* _currentlySelectedMissionSelectionElement = nullptr;
    engine::Tween _selectionTween;
    std::vector<LevelSelectionElement*> _levelSelectionElements;
    float _levelSelectionElementHeight = 0.0f;
    // The finger on the map: where it went down, the scroll then, and whether it drags.
    bool _pressed = false;
    bool _dragging = false;
    glm::vec2 _pressAt{0.0f};
    float _scrollAtPress = 0.0f;
};

}  // namespace Game::UISystem::Scripts
