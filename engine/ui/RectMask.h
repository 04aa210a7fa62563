// Clips the drawing and the ray casts of everything below it to its own rectangle, so that a
// scrolled list shows (and can be tapped) only inside its window.
#pragma once

#include "engine/ui/UiPart.h"

namespace engine::ui {

class RectMask : public UiPart {
public:
    Kind UiKind() const override { return Kind::Mask; }
};

}  // namespace engine::ui
