// The par star of a level button; see ParStarBadge.h.
#include "ui/screens/ParStarBadge.h"

#include "data/GameConfiguration.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "gamecycle/ParStars.h"
#include "ui/screens/LevelSelectionElement.h"

namespace Game::UISystem::Scripts {

// Shows or hides the star by looking up the level's id from its order and asking ParStars whether
// it was earned. The answer is cached under the ParStars revision and the level order, so most
// updates stop at the comparison. OnEnable clears the cached revision.
void ParStarBadge::Update() {
    if (!_element || !_star) return;
    const int revision = Game::LevelSystem::ParStars::Revision();
    if (revision == _shownRevision && _element->LevelId == _shownLevel) return;
    // Recorded before the lookup, so a failing one is not repeated on every update.
    _shownRevision = revision;
    _shownLevel = _element->LevelId;
    bool earned = false;
    auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    try {
        if (config && config->LevelConfiguration()) {
            earned = Game::LevelSystem::ParStars::Has(
                config->LevelConfiguration()->GetLevelIdFromLevelOrder(_element->LevelId).Value());
        }
    } catch (const std::exception&) {
        earned = false;  // an order outside the catalogue has no star
    }
    _star->SetActive(earned);
}

TW_REGISTER_COMPONENT(ParStarBadge)

}  // namespace Game::UISystem::Scripts
