// A small UI particle burst: on Play it emits a number of sprites that fly from the emitter to an
// attractor over their lifetime, each leaving a trail of one colour. It reports each particle
// reaching the attractor and the last one doing so. Particles are plain data; the draw list shows
// them as the sprite at their current point.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class UiParticleEmitter : public Component {
public:
    SpriteRef sprite;
    float emissionCount = 5.0f;  // particles over one run
    glm::vec4 trailColor{1.0f};
    RectTransform* attractor = nullptr;
    float lifetime = 0.8f;
    float spacing = 0.08f;  // seconds between two emissions
    bool playOnEnable = false;

    Event<> ParticleFinished;
    Event<> LastParticleFinished;

    void Play();
    bool IsPlaying() const { return playing_; }
    std::size_t LiveParticles() const;
    // Screen positions of the particles in flight.
    std::vector<glm::vec2> ParticlePositions() const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override {
        if (playOnEnable) Play();
    }
    void Update() override;

private:
    struct Particle {
        float age;  // negative until emitted
        bool done;
    };
    std::vector<Particle> particles_;
    bool playing_ = false;
};

}  // namespace engine::ui
