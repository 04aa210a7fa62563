// The piece of route drawn from one level button towards the next: a few dots that light up once
// the level is completed. The last level has none.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace Game::UISystem::Scripts {

class LevelButtonRoute : public engine::Component {
public:
    engine::ui::Image* _dotImage = nullptr;
    // The further dots of the same piece follow the first one's look.
    std::vector<engine::ui::Image*> _moreDotImages;

    void Toggle(bool isEnabled);
    void UpdateCompletionStatus(bool isCompleted);
    // Spreads the dots evenly on the way between two points of the button's own rectangle.
    void LayOut(glm::vec2 from, glm::vec2 to);
};

}  // namespace Game::UISystem::Scripts
