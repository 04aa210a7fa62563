// The level map; see LevelsMenuElement.h.
#include "ui/screens/LevelsMenuElement.h"

#include <algorithm>
#include <cmath>

#include "ui/screens/GameUiLayout.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputTracker.h"
#include "engine/ui/EventSystem.h"
#include "ui/DecorativeMotion.h"
#include "ui/UiLinks.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickUi::DecorativeMotion;
using Talwick::TalwickUi::UiLinks;

namespace {
// Walks up from the object itself, so an object counts as under itself. A null start gives false.
bool IsUnder(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (; o; o = o->Parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Buttons wander left and right as they climb, so the route reads as a path.
float MapX(int order) {
    static constexpr float kSwing[4] = {0.0f, 170.0f, 0.0f, -170.0f};
    // Orders 0 to 4 give 0, 170, 0, -170 and 0 again. The order must not be negative, or the index
    // would be too.
    return kSwing[order % 4];
}
}  // namespace

void LevelsMenuElement::InitializeChapterButtons() {
    if (!_levelSelectionElementPrefab || !_levelButtonsContent) return;
    const UiLinks& links = UiLinks::Get();
    const int n = links.levelCount();
    const int m = links.maxReachedLevelId();
    _levelSelectionElements.assign(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        auto* element = _levelSelectionElementPrefab->InstantiateComponent<LevelSelectionElement>(
            _levelButtonsContent);
        // The first element's height becomes the row height for the whole map: positions, content
        // size, scrolling and window size all use it. It has to be measured before the first
        // position is set.
        if (i == 0) {
            auto* r = element->Owner().GetComponent<engine::ui::RectTransform>();
            _levelSelectionElementHeight = r ? r->Size().y : 0.0f;
        }
        // The content's layout: a column from the bottom up, one element height apart.
        if (auto* r = element->Owner().GetComponent<engine::ui::RectTransform>()) {
            // With anchor and pivot both at the bottom centre, y is the height of the button's
            // lower edge above the content's, so row i starts exactly i row heights up.
            r->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            r->SetPivot({0.5f, 0.0f});
            r->SetAnchoredPosition({MapX(i), _levelSelectionElementHeight * static_cast<float>(i)});
        }
        if (element->_levelButtonRoute) {
            // Dots run from this button's centre towards the next one's, in the route's space
            // (the route object covers the button, pivot at the button's centre).
            glm::vec2 toNext(MapX(i + 1) - MapX(i), _levelSelectionElementHeight);
            element->_levelButtonRoute->LayOut(glm::vec2(0.0f), toNext);
        }
        if (element->_thumbnail) {
            if (auto* t = element->_thumbnail->GetComponent<engine::ui::RectTransform>()) {
                // The side is opposite to where the dots leave: orders 0 and 3 have their next
                // button to the right and get the picture on the left, orders 1 and 2 the other
                // way round.
                t->SetAnchoredPosition(
                    {LevelSelectionElement::ThumbnailSide(i) * GameUiLayout::kThumbnailOffset,
                     0.0f});
            }
        }
        element->Owner().SetName("Level" + std::to_string(i + 1));
        element->Selected.Subscribe(this, &LevelsMenuElement::OnAMissionSelected);
        // With a furthest reached level of 3, orders 0 to 2 are completed, 3 is playable but not
        // completed, and 4 onwards are locked.
        element->Initialize(i <= m, i < m, i == n - 1, i);
        _levelSelectionElements[static_cast<std::size_t>(i)] = element;
    }
    if (auto* content = _levelButtonsContent->GetComponent<engine::ui::RectTransform>()) {
        glm::vec2 s = content->SizeDelta();
        content->SetSizeDelta({s.x, _levelSelectionElementHeight * static_cast<float>(n)});
    }
}

// Updates the existing buttons from the current progress without creating or subscribing anything,
// so it can be called as often as progress changes. It covers the elements that were built, and
// does nothing before that.
void LevelsMenuElement::RefreshElements() {
    const int m = UiLinks::Get().maxReachedLevelId();
    const int n = static_cast<int>(_levelSelectionElements.size());
    for (int i = 0; i < n; ++i) {
        _levelSelectionElements[static_cast<std::size_t>(i)]->UpdateView(i <= m, i < m, i == n - 1);
    }
}

// Goes through the element's Selected event, so it ends in SelectMission just like a tap: the
// level is saved and ALevelSelected is raised. An index outside the built list, as with an empty
// map, does nothing.
void LevelsMenuElement::SelectMaxReachedLevelElement() {
    const int m = UiLinks::Get().maxReachedLevelId();
    if (m < 0 || m >= static_cast<int>(_levelSelectionElements.size())) return;
    _levelSelectionElements[static_cast<std::size_t>(m)]->Select();
}

void LevelsMenuElement::SelectLevelElement(int order) {
    if (order < 0 || order >= static_cast<int>(_levelSelectionElements.size())) return;
    _levelSelectionElements[static_cast<std::size_t>(order)]->Select();
}

void LevelsMenuElement::FocusOnSelectedLevel() {
    FitWindowToRows();
    if (!_mapScroll || !_currentlySelectedMissionSelectionElement) return;
    const float id = static_cast<float>(_currentlySelectedMissionSelectionElement->LevelId);
    // Button id sits id row heights up in the content, so lowering the content by as much brings
    // any selected button to the same height. With rows of 200, level 3 gives 400 - 600 = -200.
    _mapScroll->SetAnchoredPosition({0.0f, 400.0f - _levelSelectionElementHeight * id});
}

float LevelsMenuElement::Scroll() const {
    return _mapScroll ? _mapScroll->AnchoredPosition().y : 0.0f;
}

void LevelsMenuElement::ScrollTo(float y) {
    if (!_mapScroll) return;
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number; the
    // max turns that case into 0.
    const float last =
        static_cast<float>(std::max<std::size_t>(_levelSelectionElements.size(), 1) - 1);
    // The upper limit shows the first level at the focus height, the lower one the last. Ten
    // levels in rows of 200 allow -1400 to 400.
    y = std::clamp(y, 400.0f - _levelSelectionElementHeight * last, 400.0f);
    _mapScroll->SetAnchoredPosition({0.0f, y});
}

void LevelsMenuElement::Update() {
    FitWindowToRows();
    if (!_mapWindow || !Owner().ActiveInHierarchy()) return;
    auto& runtime = Owner().GetRuntime();
    const auto& input = runtime.GetService<engine::InputTracker>();
    const glm::vec2 at = input.Position(0);
    if (input.GetButtonDown(0)) {
        // Only a press inside the window, with nothing in front of the map (a popup) taking it:
        // what it hits first is the map's own or the menu behind it.
        const auto hits = engine::ui::EventSystem::Get().RaycastAll(at);
        const engine::SceneObject* top = hits.empty() ? nullptr : hits.front().object;
        // A hit on an ancestor of the window counts as the map too, since that is the menu behind
        // it. An object in another branch, such as a popup, does not.
        const bool onMap =
            _mapWindow->WorldRect().Contains(at) &&
            (!top || IsUnder(top, &_mapWindow->Owner()) || IsUnder(&_mapWindow->Owner(), top));
        // Decided once per press: a finger that goes down elsewhere and slides into the window
        // does not scroll the map.
        _pressed = onMap;
        _dragging = false;
        _pressAt = at;
        _scrollAtPress = Scroll();
    }
    if (_pressed && input.GetButton(0)) {
        // Pixels per reference unit: the finger's travel on the screen moves the map as far.
        const float canvasScale =
            _mapWindow->WorldRect().size.y / std::max(_mapWindow->Size().y, 1.0f);
        // Only vertical travel counts, and once begun the drag lasts until release, even if the
        // finger returns to its start. The click is cancelled so that letting go does not also
        // select the level under the finger.
        if (!_dragging && std::abs(at.y - _pressAt.y) > kDragStart) {
            _dragging = true;
            engine::ui::EventSystem::Get().CancelClick();
        }
        // Measured from the press and not from the last frame, so travel beyond a limit is not
        // lost: the map is back where it was when the finger is.
        if (_dragging) ScrollTo(_scrollAtPress + (at.y - _pressAt.y) / canvasScale);
    }
    if (!input.GetButton(0)) {
        _pressed = false;
        _dragging = false;
    }
}

void LevelsMenuElement::FitWindowToRows() {
    if (!_mapArea || !_mapWindow || _levelSelectionElementHeight <= 0.0f) return;
    const float margin = GameUiLayout::kMapWindowMargin;
    // An area of 1000 with margins of 20 and rows of 200 holds 4.8 rows, so the window gets 4 and
    // is 840 high. At least one row is kept, even in an area too small for it.
    const float rows = std::max(
        1.0f, std::floor((_mapArea->Size().y - 2.0f * margin) / _levelSelectionElementHeight));
    const float height = rows * _levelSelectionElementHeight + 2.0f * margin;
    // Runs every frame through Update, so the size is written only when it differs.
    if (_mapWindow->SizeDelta().y != height) _mapWindow->SetSizeDelta({0.0f, height});
}

// The button's look changes first, then the choice is saved, then announced, so listeners of
// ALevelSelected already find the new level stored.
void LevelsMenuElement::SelectMission(LevelSelectionElement* element) {
    PlaySelectionTween(element);
    // Throws the catalogue's missing-data error for an unknown order: nothing is saved then.
    const std::string levelId = UiLinks::Get().levelIdFromOrder(element->LevelId);
    UiLinks::Get().setSelectedLevelToPlay(levelId);
    ALevelSelected.Raise(element->LevelId);
}

// The old button is reset before the new one is marked. That order also makes selecting the same
// element twice work: its mark goes off, then on again, and the pulse restarts from rest.
void LevelsMenuElement::PlaySelectionTween(LevelSelectionElement* element) {
    auto buttonTransform = [](LevelSelectionElement* e) -> engine::Transform* {
        if (!e) return nullptr;
        return e->SelfButton ? &e->SelfButton->GetTransform() : &e->GetTransform();
    };
    if (engine::Transform* previous = buttonTransform(_currentlySelectedMissionSelectionElement)) {
        previous->SetLocalScale(glm::vec3(1.0f));
        _currentlySelectedMissionSelectionElement->ShowSelected(false);
    }
    _currentlySelectedMissionSelectionElement = element;
    element->ShowSelected(true);
    _selectionTween.Kill();
    engine::Transform* t = buttonTransform(element);
    t->SetLocalScale(glm::vec3(1.0f));
    // The pulse: to 1.2 and back, slowly, in the steps of a decoration.
    _selectionTween = engine::Tween::Value(0.0f, kPulseHalf, kPulseHalf, [t](float seconds) {
        const float k =
            DecorativeMotion::Stepped(seconds, DecorativeMotion::kPulseSteps) / kPulseHalf;
        // Halfway, k = 0.5 gives 1 - 0.25 = 0.75 and a scale of 1.15; k = 1 gives the full 1.2.
        const float eased = 1.0f - (1.0f - k) * (1.0f - k);  // out-quad, the project's default
        t->SetLocalScale(glm::vec3(1.0f + 0.2f * eased));
    });
    // The ease has to be linear: the callback reads the value as elapsed seconds and applies its
    // own curve, so another ease here would bend the motion twice.
    _selectionTween.SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetLink(*this);
}

}  // namespace Game::UISystem::Scripts
