// A small notice at the top of the screen while the player's progress cannot be saved: the disk
// is full, another window holds the data folder, prefs.json cannot be read. It says so in the
// preference store's words ("Progress can't be saved: disk full") for as long as the trouble
// lasts, over every panel and popup, and goes away by itself once a save goes through (the store
// keeps retrying). It takes no touches: play goes on under it.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

namespace Game::UISystem::Scripts {

class SaveNotice : public engine::Component {
public:
    void LateUpdate() override;

    engine::SceneObject* _visual = nullptr;
    engine::ui::Text* _text = nullptr;
};

}  // namespace Game::UISystem::Scripts
