#include "utils/LayerConstants.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "framework/GameBoot.h"

namespace Talwick::TalwickUtils {
namespace {
[[maybe_unused]] const bool s_resetRegistered = [] {
    engine::Runtime::AddStaticReset([] { LayerConstants::Reset(); });
    return true;
}();
// The rope input's ray casts need the masks from the first frame on.
[[maybe_unused]] const bool s_bootHook =
    Talwick::GameBoot::AddBeforeFirstSceneHook([] { LayerConstants::Initialize(); });
}  // namespace

void LayerConstants::Initialize() {
    s_ropeHandleMask = engine::Layers::GetMask({"RopeHandle"});
    s_ropeHandleTargetMask = engine::Layers::GetMask({"RopeHandleTarget"});
}

void LayerConstants::Reset() {
    s_ropeHandleMask = 0;
    s_ropeHandleTargetMask = 0;
}

}  // namespace Talwick::TalwickUtils
