// Vibration by preset pattern. A platform installs the backend that drives the device (a phone's
// haptics engine, a game pad's rumble); without one the plays are only recorded. Every play is kept
// in a log for tests and the headless driver's state dump.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

enum class HapticPreset { LightImpact, MediumImpact, Success, Selection, Failure };

std::string_view HapticPresetName(HapticPreset preset);

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    virtual void Play(HapticPreset preset) = 0;
};

struct HapticPlay {
    HapticPreset preset;
    std::int64_t frame;
};

class Haptics : public Service {
public:
    explicit Haptics(Runtime& runtime) : runtime_(runtime) {}
    static Haptics& Get() { return Runtime::Current().GetService<Haptics>(); }

    // Not owned; none records only.
    void SetBackend(HapticBackend* backend) { backend_ = backend; }

    void Play(HapticPreset preset) {
        plays_.push_back({preset, runtime_.time.frameCount});
        if (backend_) backend_->Play(preset);
    }
    const std::vector<HapticPlay>& Plays() const { return plays_; }

private:
    Runtime& runtime_;
    HapticBackend* backend_ = nullptr;
    std::vector<HapticPlay> plays_;
};

}  // namespace engine
