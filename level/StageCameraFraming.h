// Frames a stage's board for the screen it is shown on: the stage camera looks straight down and
// stands just high enough that the whole board fits between the level bar's top and bottom
// strips, with a small margin, whichever of the screen's width or height binds. Phones from 3:4
// to 9:21 then see the board as large as it can be, never cut.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Game::Level::Scripts {

class StageCameraFraming : public engine::Component {
public:
    // The share of the free width or height the board leaves on each side.
    static constexpr float kMargin = 0.04f;

    // `boardCenter` and `boardSize` (x by z) in world units; the camera's field of view is
    // vertical, in degrees.
    void Configure(const glm::vec3& boardCenter, const glm::vec2& boardSize, float fieldOfView);

    // The camera's height above the board for a screen of `width` x `height` pixels.
    float HeightFor(int width, int height) const;

    void Awake() override { Frame(); }
    void Update() override { Frame(); }

private:
    void Frame();

    glm::vec3 _boardCenter{0.0f};
    glm::vec2 _boardSize{1.0f};
    float _fieldOfView = 60.0f;
};

}  // namespace Game::Level::Scripts
