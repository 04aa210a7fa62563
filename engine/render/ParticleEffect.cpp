/*
 * Simulates bursts of sparks and a fading glow, and turns both into ParticleDraws. Play and
 * PlayAlong append sparks through Emit; Update ages, moves and removes them and eases the glow in
 * or out; Collect only reads that state. Stop lets the glow fade and leaves live sparks to run
 * out.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {
ParticleEffect::ParticleEffect()
    : random_(Runtime::Current().GetService<RenderWorld>().NextEffectSeed()) {}

void ParticleEffect::Play() {
    playing_ = true;
    if (kind == Kind::Sparks) {
        Emit(burstCount);
        playing_ = false;  // a burst: the sparks live on their own
    }
}

void ParticleEffect::PlayAlong(std::span<const glm::vec3> points, float lift) {
    if (points.empty()) return;
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    // Sparks of earlier bursts may still be alive; only those from this index on are moved to the
    // line.
    const std::size_t first = sparks_.size();
    Emit(burstCount);
    // Each spark moved from the object to its place along the line, a share of the length apart.
    const glm::vec3 origin = Owner().GetTransform().Position();
    for (std::size_t k = first; k < sparks_.size(); ++k) {
        float at = length * (static_cast<float>(k - first) + 0.5f) / static_cast<float>(burstCount);
        glm::vec3 p = points.front();
        for (std::size_t i = 1; i < points.size(); ++i) {
            const float seg = glm::distance(points[i - 1], points[i]);
            // The last segment takes whatever distance is left, so rounding can't leave a spark
            // without a place; the min below stops it at the line's end.
            if (at <= seg || i + 1 == points.size()) {
                p = seg > 0.0f ? glm::mix(points[i - 1], points[i], std::min(at / seg, 1.0f))
                               : points[i];
                break;
            }
            at -= seg;
        }
        // On top of the line: from inside a rope's tube they would show only once it is gone.
        sparks_[k].position += p + glm::vec3(0.0f, lift, 0.0f) - origin;
    }
}

void ParticleEffect::Stop() {
    playing_ = false;
}

void ParticleEffect::Emit(int count) {
    const glm::vec3 origin = Owner().GetTransform().Position();
    for (int i = 0; i < count; ++i) {
        // Uniform on the sphere, lifted so that most sparks fly up and out of the socket.
        const float z = random_.Range(-1.0f, 1.0f);
        const float a = random_.Range(0.0f, 6.2831853f);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        // The upward part runs from 0.2 to 1, so no spark starts downward and normalize never gets
        // a zero vector.
        glm::vec3 dir(r * std::cos(a), std::abs(z) * 0.8f + 0.2f, r * std::sin(a));
        dir = glm::normalize(dir);
        const float s = speed * random_.Range(0.4f, 1.0f);
        // A random starting age staggers the deaths: with a lifetime of 0.45 s, sparks last
        // between about 0.315 and 0.45 s.
        sparks_.push_back({origin, dir * s, random_.Range(0.0f, lifetime * 0.3f)});
    }
}

void ParticleEffect::Update() {
    const float dt = Runtime::Current().time.deltaTime;
    for (Spark& s : sparks_) {
        s.age += dt;
        s.velocity += glm::vec3(0.0f, -6.0f, 0.0f) * dt;
        // Exponential drag slows a spark by the same factor whether a stretch of time comes as one
        // step or several.
        s.velocity *= std::exp(-2.5f * dt);
        s.position += s.velocity * dt;
    }
    std::erase_if(sparks_, [&](const Spark& s) { return s.age >= lifetime; });
    glowTime_ += dt;
    const float target = playing_ && kind == Kind::Glow ? 1.0f : 0.0f;
    // Closes a share of the gap each frame, about 13% at 60 frames per second; the cap keeps a
    // step longer than 1/8 s from overshooting.
    glowFade_ += (target - glowFade_) * std::min(1.0f, dt * 8.0f);
}

void ParticleEffect::Collect(DrawList& list) const {
    for (const Spark& s : sparks_) {
        const float life = 1.0f - s.age / lifetime;
        ParticleDraw p;
        p.position = s.position;
        p.size = startSize * (0.5f + 0.5f * life);
        p.color = glm::vec4(glm::vec3(startColor) * (2.5f * life), startColor.a * life);
        list.particles.push_back(p);
    }
    // The fade only approaches zero, so this threshold is what ends the drawing after Stop.
    if (glowFade_ > 0.01f) {
        const glm::vec3 c = Owner().GetTransform().Position();
        const float pulse = 0.75f + 0.25f * std::sin(glowTime_ * 5.0f);
        ParticleDraw halo;
        halo.position = c;
        halo.size = glowRadius * 2.0f * (0.9f + 0.1f * pulse);
        halo.color = glm::vec4(glm::vec3(startColor) * 1.6f * pulse, glowFade_);
        list.particles.push_back(halo);
        // A few motes circling the node make the glow read as alive, not as a flat disc.
        for (int i = 0; i < 6; ++i) {
            // The step is a sixth of a turn, which spaces the six motes evenly around the circle.
            const float a = glowTime_ * 1.7f + static_cast<float>(i) * 1.0471976f;
            ParticleDraw m;
            m.position = c + glm::vec3(std::cos(a), std::sin(a * 1.3f) * 0.4f, std::sin(a)) *
                                 glowRadius * 0.8f;
            m.size = startSize * 0.8f;
            m.color = glm::vec4(glm::vec3(startColor) * 2.0f, glowFade_);
            list.particles.push_back(m);
        }
    }
}

void ParticleEffect::OnEnable() {
    Runtime::Current().GetService<RenderWorld>().Add(this);
}
void ParticleEffect::OnDisable() {
    if (auto* world = Runtime::Current().FindService<RenderWorld>()) world->Remove(this);
}

}  // namespace engine::render
