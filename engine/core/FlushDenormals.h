// Subnormal floats (below about 1e-38) cost tens to hundreds of cycles per operation on common
// processors, and a resting rope's damped velocities and vanishing corrections pass through them
// on their way to zero: a settled stage would step at a third of its speed. Inside this scope
// such numbers read and compute as zero. The mode is the thread's, so the scope restores the
// caller's on leaving; results stay the same run to run because every step runs inside it.
// WebAssembly has no such mode (its floats always keep subnormals), so there the scope does
// nothing.
#pragma once

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__)
#define TW_FLUSH_DENORMALS 1
#include <xmmintrin.h>
#endif

namespace engine {

class FlushDenormalsScope {
public:
#if TW_FLUSH_DENORMALS
    FlushDenormalsScope() : saved_(_mm_getcsr()) {
        // Flush-to-zero (results) and denormals-are-zero (operands).
        _mm_setcsr(saved_ | 0x8040u);
    }
    ~FlushDenormalsScope() {
        _mm_setcsr(saved_);
    }

private:
    unsigned saved_;
#else
    FlushDenormalsScope() = default;
#endif

public:
    FlushDenormalsScope(const FlushDenormalsScope&) = delete;
    FlushDenormalsScope& operator=(const FlushDenormalsScope&) = delete;
};

}  // namespace engine
