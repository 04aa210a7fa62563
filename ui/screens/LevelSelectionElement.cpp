// Level buttons and their route pieces; see LevelSelectionElement.h and LevelButtonRoute.h.
#include "ui/screens/LevelSelectionElement.h"

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelAsset.h"
#include "ui/UiLinks.h"
#include "ui/screens/UiParts.h"

namespace Game::UISystem::Scripts {

using Talwick::TalwickUi::UiLinks;

// Switches the whole owner, so this component needs an object apart from the button's: hiding the
// last level's route would otherwise hide its button too.
void LevelButtonRoute::Toggle(bool isEnabled) {
    Owner().SetActive(isEnabled);
}

// The first dot may be missing, but entries of _moreDotImages are used unchecked and must not be
// null.
void LevelButtonRoute::UpdateCompletionStatus(bool isCompleted) {
    auto sprite = UiLinks::Get().levelMapSprite(isCompleted ? UiLinks::MapSprite::RouteCompleted
                                                            : UiLinks::MapSprite::RouteOpen);
    if (_dotImage) _dotImage->sprite = sprite;
    for (engine::ui::Image* dot : _moreDotImages) dot->sprite = sprite;
}

void LevelButtonRoute::LayOut(glm::vec2 from, glm::vec2 to) {
    std::vector<engine::ui::Image*> dots;
    if (_dotImage) dots.push_back(_dotImage);
    dots.insert(dots.end(), _moreDotImages.begin(), _moreDotImages.end());
    // One more part than there are dots keeps both ends free: three dots give n = 4 and stand at
    // 1/4, 1/2 and 3/4 of the way.
    const float n = static_cast<float>(dots.size() + 1);
    for (std::size_t k = 0; k < dots.size(); ++k) {
        auto* r = dots[k]->Owner().GetComponent<engine::ui::RectTransform>();
        if (r) r->SetAnchoredPosition(from + (to - from) * (static_cast<float>(k + 1) / n));
    }
}

void LevelSelectionElement::ShowThumbnail(bool show) {
    if (!_thumbnail) return;
    _thumbnail->SetActive(show);
    if (!show || _thumbnailDrawn) return;
    // Set before loading, so the strokes are not drawn again at later refreshes and a level whose
    // file fails to load is not tried again each time.
    _thumbnailDrawn = true;
    std::string id;
    try {
        id = UiLinks::Get().levelIdFromOrder(LevelId);
    } catch (const std::exception&) {
        return;  // a map longer than the catalogue: no figure to draw
    }
    auto asset = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/" + id);
    // Both a failed load and a null asset end here; the thumbnail object stays active but without
    // strokes.
    if (!asset || !asset.value()) return;
    const Game::Level::PictureData& picture = asset.value()->data.picture;
    if (_thumbnail->GetComponent<engine::ui::RectTransform>())
        UiParts::DrawFigure(*_thumbnail, picture, kStrokeWidth);
}

void LevelSelectionElement::Initialize(bool isPlayable, bool isCompleted, bool isLastLevel,
                                       int levelId) {
    // Must come before UpdateView, which takes the shown number and the thumbnail's level from it.
    LevelId = levelId;
    if (SelfButton) {
        // The click is subscribed here and not in UpdateView, because UpdateView runs again at
        // every refresh. Call Initialize once per element and UpdateView after that.
        SelfButton->onClick.Subscribe(this, &LevelSelectionElement::OnSelfButtonClicked);
    }
    UpdateView(isPlayable, isCompleted, isLastLevel);
}

// Only this overload decides whether the route is visible; the shorter one changes its completion
// look and leaves its visibility alone.
void LevelSelectionElement::UpdateView(bool isPlayable, bool isCompleted, bool isLastLevel) {
    if (_levelButtonRoute) _levelButtonRoute->Toggle(!isLastLevel);
    UpdateView(isPlayable, isCompleted);
}

void LevelSelectionElement::UpdateView(bool isPlayable, bool isCompleted) {
    if (_levelButtonRoute) _levelButtonRoute->UpdateCompletionStatus(isCompleted);
    // The look follows playability: the furthest reached level looks reached before it is won.
    if (_backgroundImage) {
        _backgroundImage->sprite = UiLinks::Get().levelMapSprite(
            isPlayable ? UiLinks::MapSprite::ButtonReached : UiLinks::MapSprite::ButtonLocked);
    }
    // LevelId counts from 0 and the label from 1, so order 0 reads "1".
    if (_levelNumberText) _levelNumberText->text = std::to_string(LevelId + 1);
    if (_lockIcon) _lockIcon->SetActive(!isPlayable);
    ShowThumbnail(isCompleted);
    // A locked level's number moves up to make room for the lock below it.
    if (_levelNumberText) {
        // Both cases write a position, so a number raised by 16 while locked drops back to 0 once
        // the level becomes playable. Without a lock icon it stays centred.
        if (auto* r = _levelNumberText->Owner().GetComponent<engine::ui::RectTransform>())
            r->SetAnchoredPosition({0.0f, isPlayable || !_lockIcon ? 0.0f : kLockedNumberRaise});
    }
}

}  // namespace Game::UISystem::Scripts
