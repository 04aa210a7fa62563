// Switches the time scale between a quarter and normal speed.
#include "services/SlowmoToggler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

namespace TalwickServices {

void SlowmoToggler::Slowmo(bool slowmo) {
    engine::Runtime::Current().time.timeScale = slowmo ? kSlowTimeScale : 1.0f;
}

TW_REGISTER_COMPONENT(SlowmoToggler)

}  // namespace TalwickServices
