// The base of the components the UI walk looks at on every element (its rectangle, graphics,
// canvas groups, masks), so that the walk finds them with one type check per component.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class UiPart : public Component {
public:
    enum class Kind { Rect, Graphic, Group, Mask };
    virtual Kind UiKind() const = 0;
};

}  // namespace engine::ui
