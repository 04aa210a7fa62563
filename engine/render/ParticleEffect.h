// A particle effect at its object's position: a burst of sparks (a handle landing in a socket) or a
// looping glow (a picture node waiting for its cable). It simulates in the frame update on game
// time with its own seeded random source, so effects never disturb the game's random sequence.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/DrawList.h"

namespace engine::render {

class ParticleEffect : public Component {
public:
    enum class Kind : std::uint8_t { Sparks, Glow };

    ParticleEffect();

    Kind kind = Kind::Sparks;
    glm::vec4 startColor{1.0f, 0.85f, 0.5f, 1.0f};
    float startSize = 0.08f;
    int burstCount = 24;      // sparks per Play
    float lifetime = 0.45f;   // seconds a spark lives
    float speed = 2.2f;       // spark start speed
    float glowRadius = 0.35;  // size of the glow halo

    void Play();
    // A burst of sparks (burstCount of them) spread evenly along a line through `points` (a rope
    // that has just been gathered up), `lift` world units above it, wherever the effect's object
    // is.
    void PlayAlong(std::span<const glm::vec3> points, float lift = 0.0f);
    void Stop();
    bool IsPlaying() const { return playing_ || !sparks_.empty(); }
    std::size_t LiveParticleCount() const { return sparks_.size(); }

    void Update() override;
    void Collect(DrawList& list) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Spark {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
    };
    void Emit(int count);

    std::vector<Spark> sparks_;
    Random random_;
    bool playing_ = false;
    float glowTime_ = 0.0f;
    float glowFade_ = 0.0f;
};

}  // namespace engine::render
