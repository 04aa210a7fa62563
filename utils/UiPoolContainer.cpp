/*
 * Registers the empty marker component through the engine's component registry macro.
 */
#include "utils/UiPoolContainer.h"

#include "engine/core/ComponentRegistry.h"

namespace Talwick::TalwickUtils {
TW_REGISTER_COMPONENT(UiPoolContainer)
}  // namespace Talwick::TalwickUtils
