#include "utils/LayerConstants.h"

#include "engine/physics/Layers.h"
#include "engine/core/Runtime.h"

namespace Talwick::TalwickUtils {
namespace {
const bool s_resetRegistered = [] {
    engine::Runtime::AddStaticReset([] { LayerConstants::Reset(); });
    return true;
}();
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
