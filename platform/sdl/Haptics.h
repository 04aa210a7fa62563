// Haptic presets on the desktop: SDL's haptic devices and game-controller rumble, where a device
// has them; nothing at all, silently, where none is connected. Each preset is a short pattern of
// pulses, distinct enough to tell apart by feel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/haptics/Haptics.h"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace platform::sdl {

using engine::HapticPreset;

struct HapticPulse {
    float strength;       // 0..1
    std::uint32_t ms;     // length of the pulse
    std::uint32_t gapMs;  // pause before the next pulse
};

const std::vector<HapticPulse>& PatternFor(HapticPreset preset);

class Haptics final : public engine::HapticBackend {
public:
    Haptics();
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    bool HasDevice() const { return haptic_ || controller_; }
    void Play(HapticPreset preset) override;
    // Plays the pulses that are due; call once per frame.
    void Update();
    // Devices come and go: re-open on SDL's device events.
    void Reopen();

private:
    void Pulse(const HapticPulse& p);
    void Close();

    _SDL_Haptic* haptic_ = nullptr;
    _SDL_GameController* controller_ = nullptr;
    struct Pending {
        std::uint64_t at;
        HapticPulse pulse;
    };
    std::vector<Pending> pending_;
    bool started_ = false;
};

}  // namespace platform::sdl
