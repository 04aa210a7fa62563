// Ready-made tweens of UI elements and lights: anchored positions, canvas-group and graphic alpha,
// graphic and light colours, light intensity. Each is linked to its component (it stops silently
// when the component goes) and tagged with it, so Tween::KillAll(&component) finds it. A UI
// element's scale is its transform's: use Tween::Scale.
#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {
namespace ui {
class RectTransform;
class CanvasGroup;
class Graphic;
}  // namespace ui
namespace render {
class Light;
}  // namespace render

namespace tweens {

Tween AnchorPos(ui::RectTransform& rect, const glm::vec2& end, float duration);
Tween AnchorPosX(ui::RectTransform& rect, float end, float duration);
Tween AnchorPosY(ui::RectTransform& rect, float end, float duration);
Tween Fade(ui::CanvasGroup& group, float alpha, float duration);
Tween Fade(ui::Graphic& graphic, float alpha, float duration);
Tween Color(ui::Graphic& graphic, const glm::vec4& end, float duration);
Tween Intensity(render::Light& light, float end, float duration);
Tween Color(render::Light& light, const glm::vec4& end, float duration);

}  // namespace tweens
}  // namespace engine
