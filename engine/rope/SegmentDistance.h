// Closest points of two segments: the narrow phase of rope-against-rope contacts, where every
// segment is a capsule. Capsules (not chains of spheres) are what keeps two thin ropes from
// slipping through each other between particles.
#pragma once

#include <algorithm>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Float4.h"

namespace engine {

// Parameters s and t in [0, 1] of the closest points p0 + s (p1 - p0) and q0 + t (q1 - q0).
// Parallel and degenerate segments are handled; the answer is then one of the closest pairs.
inline void ClosestSegmentParams(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                                 const glm::vec3& q1, float& s, float& t) {
    constexpr float kEps = 1e-12f;
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
        return;
    }
    if (a <= kEps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

inline float SegmentSegmentDistance(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                                    const glm::vec3& q1) {
    float s, t;
    ClosestSegmentParams(p0, p1, q0, q1, s, t);
    return glm::length((p0 + (p1 - p0) * s) - (q0 + (q1 - q0) * t));
}

// The same for four pairs of segments, one per lane.
TW_FORCE_INLINE void ClosestSegmentParams4(const Vec3x4& p0, const Vec3x4& p1, const Vec3x4& q0,
                                           const Vec3x4& q1, Float4& s, Float4& t) {
    const Float4 zero, one(1.0f), eps(1e-12f);
    auto clamp01 = [&](Float4 v) { return Min(Max(v, zero), one); };
    const Vec3x4 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const Float4 a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r), c = Dot(d1, r), b = Dot(d1, d2);
    const Float4 aOk = a > eps, eOk = e > eps;
    const Float4 invA = one / Select(aOk, a, one), invE = one / Select(eOk, e, one);
    const Float4 denom = a * e - b * b;
    const Float4 general = denom > eps * a * e;
    s = Select(general, clamp01((b * f - c * e) / Select(general, denom, one)), zero);
    t = (b * s + f) * invE;
    const Float4 sLow = clamp01(-c * invA);
    s = Select(t < zero, sLow, Select(t > one, clamp01((b - c) * invA), s));
    t = clamp01(t);
    // Degenerate segments: a point against a segment, or two points.
    s = Select(aOk, Select(eOk, s, sLow), zero);
    t = Select(aOk, Select(eOk, t, zero), Select(eOk, clamp01(f * invE), zero));
}

// Four pairs of segments as rows. Points are stored as consecutive x, y, z floats from `points`
// on, and a segment's second particle follows its first: a[l] and b[l] are the first
// particles of lane l's two segments.
struct SegmentPairs4 {
    Vec3x4 a0, a1, b0, b1;

    static SegmentPairs4 Gather(const float* points, const std::int32_t* a, const std::int32_t* b) {
        auto row = [points](const std::int32_t* first, int next) {
            return Vec3x4::Gather(points + 3 * (first[0] + next), points + 3 * (first[1] + next),
                                  points + 3 * (first[2] + next), points + 3 * (first[3] + next));
        };
        return {row(a, 0), row(a, 1), row(b, 0), row(b, 1)};
    }
    // Back to where Gather read them, the first `lanes` lanes only.
    void Scatter(float* points, const std::int32_t* a, const std::int32_t* b, int lanes) const {
        auto row = [points, lanes](const Vec3x4& v, const std::int32_t* first, int next) {
            float* at[4];
            for (int l = 0; l < 4; ++l) at[l] = points + 3 * (first[l] + next);
            v.Scatter(at, lanes);
        };
        row(a0, a, 0);
        row(a1, a, 1);
        row(b0, b, 0);
        row(b1, b, 1);
    }
    // The closest points, pa on segment a and pb on b, and their parameters.
    void ClosestPoints(Float4& s, Float4& t, Vec3x4& pa, Vec3x4& pb) const {
        ClosestSegmentParams4(a0, a1, b0, b1, s, t);
        pa = a0 + (a1 - a0) * s;
        pb = b0 + (b1 - b0) * t;
    }
};

}  // namespace engine
