/*
 * Turns haptic presets into timed pulses on one device, a rumbling game controller if one is
 * found, otherwise an SDL haptic device. Play puts a pattern's pulses in a queue with their start
 * times, and Update sends the ones that are due, so the later pulses of a pattern are felt only if
 * Update keeps being called. Reopen lets go of the current device and chooses again.
 */
#include "platform/sdl/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace platform::sdl {

const std::vector<HapticPulse>& PatternFor(HapticPreset preset) {
    static const std::vector<HapticPulse> light = {{0.35f, 20, 0}};
    static const std::vector<HapticPulse> medium = {{0.65f, 40, 0}};
    static const std::vector<HapticPulse> success = {{0.45f, 35, 70}, {0.9f, 70, 0}};
    static const std::vector<HapticPulse> selection = {{0.2f, 12, 0}};
    // Start times add up the lengths and gaps before them: these three pulses begin at 0, 90 and
    // 180 ms.
    static const std::vector<HapticPulse> failure = {{0.8f, 45, 45}, {0.8f, 45, 45}, {0.5f, 90, 0}};
    switch (preset) {
        case HapticPreset::LightImpact:
            return light;
        case HapticPreset::MediumImpact:
            return medium;
        case HapticPreset::Success:
            return success;
        case HapticPreset::Selection:
            return selection;
        case HapticPreset::Failure:
            return failure;
    }
    // Reached by a value that no case names.
    return light;
}

Haptics::Haptics() {
    started_ = SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) == 0;
    if (started_) Reopen();
}

Haptics::~Haptics() {
    // Devices are closed before their subsystems stop.
    Close();
    if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void Haptics::Close() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
    haptic_ = nullptr;
    controller_ = nullptr;
}

void Haptics::Reopen() {
    Close();
    if (!started_) return;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            if (SDL_GameControllerHasRumble(c)) {
                controller_ = c;
                engine::Log::Info(
                    std::string("haptics: rumble on ") +
                    (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller"));
            } else {
                SDL_GameControllerClose(c);
            }
        }
    }
    if (controller_) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs rumble to be initialised on a device before SDL_HapticRumblePlay can be used
        // on it.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            engine::Log::Info(std::string("haptics: ") +
                              (SDL_HapticName(i) ? SDL_HapticName(i) : "haptic device"));
        } else {
            SDL_HapticClose(h);
        }
    }
}

void Haptics::Play(HapticPreset preset) {
    if (!HasDevice()) return;
    std::uint64_t at = SDL_GetTicks64();
    for (const HapticPulse& p : PatternFor(preset)) {
        // Appends without clearing the queue, so a preset played during another one overlaps with
        // it.
        pending_.push_back({at, p});
        at += p.ms + p.gapMs;
    }
    Update();
}

void Haptics::Update() {
    if (pending_.empty()) return;
    // Read once for both steps: with a second reading, a pulse falling due in between would be
    // erased without being played.
    const std::uint64_t now = SDL_GetTicks64();
    for (const Pending& p : pending_) {
        if (p.at <= now) Pulse(p.pulse);
    }
    std::erase_if(pending_, [now](const Pending& p) { return p.at <= now; });
}

void Haptics::Pulse(const HapticPulse& p) {
    if (controller_) {
        // The strength is scaled to SDL's 16-bit range, 0.5 becoming 32767, and drives both motors
        // equally.
        const auto s = static_cast<Uint16>(std::clamp(p.strength, 0.0f, 1.0f) * 65535.0f);
        SDL_GameControllerRumble(controller_, s, s, p.ms);
    } else if (haptic_) {
        SDL_HapticRumblePlay(haptic_, std::clamp(p.strength, 0.0f, 1.0f), p.ms);
    }
}

}  // namespace platform::sdl
