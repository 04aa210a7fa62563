// The start layout. A taut rope pushed at one point takes the shape of a tent (straight from each
// plug to the point), so each rope's bend is a sum of tents, one per crossing or plug it yields
// to. Where a crossing lacks its gap, the two ropes share the shortfall by how easily each gives
// there (a taut rope gives in proportion to t (1 - t) of its length: not at all at a plug), the
// lower one no deeper than the board allows; a few sweeps over the crossings settle it.
#include "level/StartLayout.h"

#include <algorithm>
#include <cmath>

namespace Game::Level {
namespace {

struct Tent {
    float at;        // along the rope, 0..1 (strictly inside)
    float up;        // height at the peak
    glm::vec2 side;  // sideways shift at the peak, on the board
};

float TentShape(float t, float at) {
    return t <= at ? t / at : (1.0f - t) / (1.0f - at);
}

struct Line {
    glm::vec2 a, b;
    float length;
    std::vector<Tent> tents;

    float Height(float t) const {
        float h = 0.0f;
        for (const Tent& k : tents) h += k.up * TentShape(t, k.at);
        return h;
    }
    glm::vec2 Side(float t) const {
        glm::vec2 s(0.0f);
        for (const Tent& k : tents) s += k.side * TentShape(t, k.at);
        return s;
    }
    float Give(float t) const { return t * (1.0f - t) * length; }
};

float Cross(glm::vec2 u, glm::vec2 v) {
    return u.x * v.y - u.y * v.x;
}

// Where two segments properly cross: the parameters along each, or false.
bool CrossingAt(const Line& p, const Line& q, float& tp, float& tq) {
    const glm::vec2 r = p.b - p.a, s = q.b - q.a;
    const float den = Cross(r, s);
    if (std::abs(den) < 1e-9f) return false;
    tp = Cross(q.a - p.a, s) / den;
    tq = Cross(q.a - p.a, r) / den;
    return tp > 0.0f && tp < 1.0f && tq > 0.0f && tq < 1.0f;
}

struct Crossing {
    int upper, lower;
    float tUpper, tLower;
};

constexpr float kInside = 1e-3f;  // tents peak strictly between the plugs

}  // namespace

std::vector<std::vector<glm::vec3>> StartOffsets(const StageData& stage,
                                                 const std::vector<int>& particles,
                                                 StartLayoutRules rules) {
    std::vector<Line> lines;
    for (const RopeData& r : stage.ropes) {
        Line l;
        l.a = stage.sockets[static_cast<std::size_t>(r.ends[0])];
        l.b = stage.sockets[static_cast<std::size_t>(r.ends[1])];
        l.length = glm::length(l.b - l.a);
        lines.push_back(l);
    }
    const int ropes = static_cast<int>(lines.size());

    // Crossings, upper rope first. Ropes of one layer do not cross in a valid level; where they
    // do, the first contact decides, as before.
    std::vector<Crossing> crossings;
    for (int i = 0; i < ropes; ++i) {
        for (int k = i + 1; k < ropes; ++k) {
            float ti = 0.0f, tk = 0.0f;
            const int li = stage.ropes[static_cast<std::size_t>(i)].layer;
            const int lk = stage.ropes[static_cast<std::size_t>(k)].layer;
            if (li == lk || !CrossingAt(lines[static_cast<std::size_t>(i)],
                                        lines[static_cast<std::size_t>(k)], ti, tk))
                continue;
            crossings.push_back(li > lk ? Crossing{i, k, ti, tk} : Crossing{k, i, tk, ti});
        }
    }
    const float deepest = rules.floorHeight - rules.handleHeight;  // lowest offset allowed
    for (int sweep = 0; sweep < 40; ++sweep) {
        bool short_ = false;
        for (const Crossing& c : crossings) {
            Line& up = lines[static_cast<std::size_t>(c.upper)];
            Line& low = lines[static_cast<std::size_t>(c.lower)];
            const float missing = rules.crossingGap - (up.Height(c.tUpper) - low.Height(c.tLower));
            if (missing <= 1e-4f) continue;
            short_ = true;
            const float gu = up.Give(c.tUpper), gl = low.Give(c.tLower);
            float down = gu + gl > 0.0f ? missing * gl / (gu + gl) : 0.5f * missing;
            down = std::clamp(down, 0.0f, std::max(0.0f, low.Height(c.tLower) - deepest));
            const float raise = missing - down;
            if (raise > 0.0f)
                up.tents.push_back({std::clamp(c.tUpper, kInside, 1.0f - kInside), raise, {}});
            if (down > 0.0f)
                low.tents.push_back({std::clamp(c.tLower, kInside, 1.0f - kInside), -down, {}});
        }
        if (!short_) break;
    }

    // A plug right beside a rope it does not cross: that rope starts pushed away from it, on the
    // side away from the plug's own rope, so that neither lies over the other there.
    for (int i = 0; i < ropes; ++i) {
        for (int e = 0; e < 2; ++e) {
            const Line& own = lines[static_cast<std::size_t>(i)];
            const glm::vec2 plug = e == 0 ? own.a : own.b;
            const glm::vec2 body = e == 0 ? own.b : own.a;
            for (int k = 0; k < ropes; ++k) {
                if (k == i) continue;
                Line& other = lines[static_cast<std::size_t>(k)];
                float ti = 0.0f, tk = 0.0f;
                if (CrossingAt(own, other, ti, tk)) continue;
                const glm::vec2 ab = other.b - other.a;
                const float len2 = glm::dot(ab, ab);
                if (len2 <= 0.0f) continue;
                const float t = glm::dot(plug - other.a, ab) / len2;
                if (t <= 0.02f || t >= 0.98f) continue;  // beside its plug: nothing to push
                const float d = glm::length(other.a + t * ab - plug);
                if (d >= rules.plugClearance) continue;
                glm::vec2 normal = glm::vec2(-ab.y, ab.x) / std::sqrt(len2);
                if (glm::dot(body - plug, normal) > 0.0f) normal = -normal;
                // What the rope already has of that shift counts.
                const float have = glm::dot(other.Side(t), normal);
                const float push = rules.plugClearance - (d + have);
                if (push > 0.0f) other.tents.push_back({t, 0.0f, normal * push});
            }
        }
    }

    std::vector<std::vector<glm::vec3>> out;
    for (int r = 0; r < ropes; ++r) {
        const Line& l = lines[static_cast<std::size_t>(r)];
        const int n = std::max(2, particles[static_cast<std::size_t>(r)]);
        std::vector<glm::vec3> offsets;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const glm::vec2 side = l.Side(t);
            offsets.emplace_back(side.x, l.Height(t), side.y);
        }
        out.push_back(std::move(offsets));
    }
    return out;
}

}  // namespace Game::Level
