// UI particle bursts; see UiParticleEmitter.h.
#include "engine/ui/UiParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void UiParticleEmitter::Awake() {
    Owner().GetRuntime().GetService<EventSystem>().AddEmitter(this);
}

// Looks the event system up without requiring it, so an emitter destroyed when none is found has
// nothing to unregister from.
void UiParticleEmitter::OnDestroy() {
    if (auto* events = Owner().GetRuntime().FindService<EventSystem>()) events->RemoveEmitter(this);
}

void UiParticleEmitter::Play() {
    // Rounds to the nearest whole count, so 2.5 gives 3, and a negative count gives none.
    const int n = std::max(0, static_cast<int>(std::lround(emissionCount)));
    particles_.clear();
    // The stagger is stored as a negative starting age: with a spacing of 0.08, the third particle
    // starts at -0.16 and stays hidden until 0.16 seconds have passed.
    for (int i = 0; i < n; ++i) particles_.push_back({-spacing * static_cast<float>(i), false});
    playing_ = n > 0;
}

std::size_t UiParticleEmitter::LiveParticles() const {
    return static_cast<std::size_t>(
        std::count_if(particles_.begin(), particles_.end(),
                      [](const Particle& p) { return !p.done && p.age >= 0.0f; }));
}

std::vector<glm::vec2> UiParticleEmitter::ParticlePositions() const {
    std::vector<glm::vec2> out;
    glm::vec2 from(GetTransform().Position());
    glm::vec2 to = attractor ? glm::vec2(attractor->Position()) : from;
    for (const Particle& p : particles_) {
        if (p.done || p.age < 0.0f) continue;
        float k = std::clamp(p.age / lifetime, 0.0f, 1.0f);
        // Squaring eases the flight in: halfway through its lifetime a particle has covered a
        // quarter of the way.
        out.push_back(from + (to - from) * (k * k));
    }
    return out;
}

void UiParticleEmitter::Update() {
    if (!playing_) return;
    const float dt = Owner().GetRuntime().time.unscaledDeltaTime;
    for (Particle& p : particles_) {
        if (p.done) continue;
        p.age += dt;
        if (p.age >= lifetime) {
            p.done = true;
            ParticleFinished.Raise();
        }
    }
    if (std::all_of(particles_.begin(), particles_.end(),
                    [](const Particle& p) { return p.done; })) {
        // Cleared before the event is raised, so a handler may call Play again and its new burst
        // keeps running.
        playing_ = false;
        LastParticleFinished.Raise();
    }
}

}  // namespace engine::ui
