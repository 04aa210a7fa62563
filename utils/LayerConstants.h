// The physics layer masks the rope input casts against: handles live on "RopeHandle", their
// sockets on "RopeHandleTarget". Computed once at start-up, before the first scene loads; both
// read 0 until then.
#pragma once

#include <cstdint>

namespace Talwick::TalwickUtils {

class LayerConstants {
public:
    static std::uint32_t RopeHandleMask() { return s_ropeHandleMask; }
    static std::uint32_t RopeHandleTargetMask() { return s_ropeHandleTargetMask; }

    // Run by the boot before the first scene loads (a hook of GameBoot) and by tests. A name the
    // project does not define gives 0.
    static void Initialize();
    // Registered as a static reset: a new runtime starts with both masks at 0 again.
    static void Reset();

private:
    static inline std::uint32_t s_ropeHandleMask = 0;
    static inline std::uint32_t s_ropeHandleTargetMask = 0;
};

}  // namespace Talwick::TalwickUtils
