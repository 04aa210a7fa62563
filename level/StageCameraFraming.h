// Frames a stage's board for the screen it is shown on: the stage camera looks straight down and
// stands just high enough that the board's sockets, with room for a plug round each, fit between
// the level bar's top and bottom strips, with a small margin, whichever of the screen's width or
// height binds. Framing the sockets rather than the whole board is what makes the puzzle fill a
// phone: the first boards' sockets take up half the board's width or less. Phones from 3:4 to
// 9:21 then see the sockets as large as they can be, never cut.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "level/LevelData.h"

namespace Game::Level::Scripts {

class StageCameraFraming : public engine::Component {
public:
    // The share of the free width or height the board leaves on each side.
    static constexpr float kMargin = 0.03f;
    // World units framed round the outermost sockets: a plug's half-width (0.175) and a rope
    // leaving it, so that nothing at an edge socket is cut.
    static constexpr float kSocketPad = 0.38f;

    struct Frame2D {
        glm::vec3 center{0.0f};  // on the board
        glm::vec2 size{1.0f};    // x by z, world units
    };
    // What a stage's camera frames: the box round its sockets, padded (the whole board when a
    // stage has no sockets).
    static Frame2D FrameOf(const Game::Level::StageData& stage);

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
