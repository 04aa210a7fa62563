// The root of a screen-space UI tree. The layout is authored on a portrait reference canvas of
// 1080 x 1920 units; the canvas scales it uniformly so that the whole reference area fits the
// screen (on a landscape screen, the reference turned: 1920 x 1080), and widens the canvas in the
// other direction (stretched elements take up the slack).
// Element world positions are then screen pixels with the origin bottom left.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
public:
    static constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

    // Higher orders are drawn later (on top) and hit first.
    int sortOrder = 0;

    // Fits the canvas to the current screen and, when the screen size changed, lays out the
    // whole tree again. The event system and the draw walk call it before they look at
    // positions.
    void Refresh();
    float ScaleFactor() const { return scale_; }
    // The scale a canvas takes on a screen of this many pixels.
    static float ScaleFor(glm::vec2 screenPixels);
    // Canvas size in reference units (at least the reference size in one direction).
    glm::vec2 Size() const;
    RectTransform& Rect();

    void Awake() override;
    void OnDestroy() override;
    void LoadFields(const Fields& fields) override;

private:
    float scale_ = 1.0f;
    glm::ivec2 lastScreen_{-1, -1};
};

}  // namespace engine::ui
