// The one seeded source of randomness (xoshiro128**): every random choice of the game goes through
// it, so that a headless run with --seed repeats bit for bit.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5EEDu) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Uniform in [0, 1).
    float Value();
    // Uniform in [min, max) for integers (min when max <= min), [min, max] for floats.
    int Range(int min, int max);
    float Range(float min, float max);

private:
    std::uint32_t s_[4];
};

}  // namespace engine
