// Marks the object under the user interface where pooled UI elements wait. It has no behaviour;
// the UI manager holds a designer-set reference to it for UI pools to park their copies.
#pragma once

#include "engine/core/Component.h"

namespace Talwick::TalwickUtils {

class UiPoolContainer : public engine::Component {};

}  // namespace Talwick::TalwickUtils
