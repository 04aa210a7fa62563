// Stage framing; see StageCameraFraming.h.
#include "level/StageCameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "ui/screens/LevelBar.h"

namespace Game::Level::Scripts {

// Sockets are (x, z) offsets from boardPosition, so mid.y goes into world z. The pad counts on
// both sides: sockets spanning x from -1 to 1 give a width of 2 + 0.76 = 2.76, and a lone socket
// still gets a 0.76 square rather than an empty box.
StageCameraFraming::Frame2D StageCameraFraming::FrameOf(const Game::Level::StageData& stage) {
    if (stage.sockets.empty()) return {stage.boardPosition, stage.boardSize};
    glm::vec2 lo = stage.sockets.front(), hi = lo;
    for (const glm::vec2& s : stage.sockets) {
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    const glm::vec2 mid = 0.5f * (lo + hi);
    return {stage.boardPosition + glm::vec3(mid.x, 0.0f, mid.y), hi - lo + 2.0f * kSocketPad};
}

// The field of view only feeds the height calculation and is not passed on to a camera, so it must
// match the one the camera renders with.
void StageCameraFraming::Configure(const glm::vec3& boardCenter, const glm::vec2& boardSize,
                                   float fieldOfView) {
    _boardCenter = boardCenter;
    _boardSize = boardSize;
    _fieldOfView = fieldOfView;
    Frame();
}

float StageCameraFraming::HeightFor(int width, int height) const {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    // The level bar's strips, in pixels, at the scale the UI canvas takes on this screen.
    const float uiScale = engine::ui::Canvas::ScaleFor({w, h});
    using Game::UISystem::Scripts::LevelBar;
    const float strips = (LevelBar::kTopBarHeight + LevelBar::kBottomBarHeight) * uiScale;
    // At least a quarter of the height counts as free, so strips taller than the screen cannot
    // bring this share, a divisor below, to zero or less.
    const float freeHeight = std::max(h - strips, 0.25f * h) / h;  // share of the view's height
    const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
    const float aspect = w / h;
    const float fill = 1.0f - 2.0f * kMargin;
    // The strips sit symmetrically, so the free band is centred on the view.
    const float forDepth = 0.5f * _boardSize.y / (tanHalf * freeHeight * fill);
    const float forWidth = 0.5f * _boardSize.x / (tanHalf * aspect * fill);
    // Each height just fits one dimension, so the larger one fits both.
    return std::max(forDepth, forWidth);
}

// Runs on every Update as well, so a resized or turned screen is picked up without another
// Configure.
void StageCameraFraming::Frame() {
    const engine::Screen& screen = engine::Runtime::Current().screen;
    const float height = HeightFor(screen.width, screen.height);
    GetTransform().SetPosition(_boardCenter + glm::vec3(0.0f, height, 0.0f));
}

TW_REGISTER_COMPONENT(StageCameraFraming)

}  // namespace Game::Level::Scripts
