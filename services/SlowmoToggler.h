// Slow motion for playtesting: a designer binds Slowmo to a toggle control. Everything that runs
// on game time (waits, tweens, physics) slows by the same factor.
#pragma once

#include "engine/core/Component.h"

namespace TalwickServices {

class SlowmoToggler : public engine::Component {
public:
    static constexpr float kSlowTimeScale = 0.25f;
    void Slowmo(bool slowmo);
};

}  // namespace TalwickServices
