// Finding contacts, once a step: each rope's travel margin, rope-rope pairs (a spatial hash of
// segment chunks, box tests, then the exact segment distance), particle-collider pairs, and
// after the step the contact report.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Float4.h"
#include "engine/rope/RopeSolver.h"
#include "engine/rope/SegmentDistance.h"

namespace engine {

// Pairs k to k + lanes - 1 of a list of segment pairs (anything with segA and segB), the last
// repeated to fill four lanes.
template <class Pair>
SegmentPairs4 RopeSolver::GatherPairs(const float* points, const Column<Pair>& pairs, Index k,
                                      Index lanes) const {
    Index a[4], b[4];
    for (Index l = 0; l < 4; ++l) {
        const Pair& pair = pairs[k + std::min(l, lanes - 1)];
        a[l] = segments_.First(pair.segA);
        b[l] = segments_.First(pair.segB);
    }
    return SegmentPairs4::Gather(points, a, b);
}

void RopeSolver::DetectContacts(float dt) {
    MeasureMargins(dt);
    FindRopePairs();
    BuildContactBatches();
    FindColliderPairs(dt);
    BuildColliderBatches();
}

void RopeSolver::MeasureMargins(float dt) {
    // Each rope's margin: how far its particles may travel in this step at the speed of
    // integration. A rope is as fast as its fastest particle (with a fifth for acceleration) or
    // the fastest body it hangs on.
    ropeStep_.widestMargin = 0.0f;
    ropeStep_.margin.resize(ropes_.size());
    ropeStep_.motionLimit.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        // Nothing may cross more than half a radius in one substep (which is what lets a thin
        // rope tunnel through another).
        ropeStep_.motionLimit[rope->index_] =
            std::min(maxSpeed, 0.5f * rope->desc_.radius / ropeStep_.h);
        float fastest = 0.0f;
        for (Index k = 0; k < rope->count_; ++k) {
            const glm::vec3& v = particles_.v[rope->first_ + k];
            fastest = std::max(fastest, glm::dot(v, v));
        }
        fastest = std::sqrt(fastest) * 1.2f;
        for (const SolverRope::Attachment& a : rope->attachments_) {
            if (world_.IsBody(a.body))
                fastest = std::max(fastest, glm::length(world_.Velocity(a.body)));
        }
        const float m = std::min(fastest, maxSpeed) * dt + minimumMargin;
        ropeStep_.margin[rope->index_] = m;
        ropeStep_.widestMargin = std::max(ropeStep_.widestMargin, m);
    }
}

void RopeSolver::FindRopePairs() {
    BuildSegmentBoxes();
    float cell = 1e-3f;
    for (const Aabb& box : broad_.chunkBoxes) {
        const glm::vec3 size = box.max - box.min;
        cell = std::max(cell, std::max(size.x, std::max(size.y, size.z)));
    }
    broad_.hash.Build(broad_.chunkBoxes, cell);
    MeasureSelfContactSkips();
    GatherCandidates();
    KeepReachablePairs();
    // The gaps hold for these positions: the substeps measure each rope's travel from them.
    ropeContacts_.stepStart.assign(particles_.x.begin(), particles_.x.end());
}

void RopeSolver::BuildSegmentBoxes() {
    // The hash holds chunks of a few consecutive segments of one rope (four times fewer items,
    // and the segments of a chunk pair are then compared as one small block).
    broad_.segmentBoxes.resize(segments_.rest.size());
    broad_.segmentHalf.resize(segments_.rest.size());
    broad_.chunkBoxes.clear();
    broad_.chunkFirst.clear();
    broad_.chunkSize.clear();
    for (Index axis = 0; axis < 3; ++axis) {
        broad_.chunkLo[axis].clear();
        broad_.chunkHi[axis].clear();
    }
    for (const auto& rope : ropes_) {
        const float e = rope->desc_.radius +
                        std::max(ropeStep_.margin[rope->index_], 0.5f * contactReportDistance);
        for (Index j = 0; j + 1 < rope->count_; ++j) {
            const Index s = rope->firstSegment_ + j;
            const glm::vec3 a = particles_.x[rope->first_ + j];
            const glm::vec3 b = particles_.x[rope->first_ + j + 1];
            const Aabb box{glm::min(a, b) - glm::vec3(e), glm::max(a, b) + glm::vec3(e)};
            broad_.segmentBoxes[s] = box;
            broad_.segmentHalf[s] = 0.5f * glm::length(b - a);
            if (j % kChunk == 0) {
                broad_.chunkBoxes.push_back(box);
                broad_.chunkFirst.push_back(s);
                broad_.chunkSize.push_back(0);
                // A chunk's segment boxes side by side, empty past its last segment.
                for (Index axis = 0; axis < 3; ++axis) {
                    broad_.chunkLo[axis].insert(broad_.chunkLo[axis].end(), kChunk, INFINITY);
                    broad_.chunkHi[axis].insert(broad_.chunkHi[axis].end(), kChunk, -INFINITY);
                }
            }
            broad_.chunkBoxes.back() = broad_.chunkBoxes.back().Union(box);
            const Index lane = broad_.chunkLo[0].Count() - kChunk + j % kChunk;
            for (Index axis = 0; axis < 3; ++axis) {
                broad_.chunkLo[axis][lane] = box.min[axis];
                broad_.chunkHi[axis][lane] = box.max[axis];
            }
            ++broad_.chunkSize.back();
        }
    }
}

void RopeSolver::MeasureSelfContactSkips() {
    // Per rope: how many neighbouring segments along the rope never count as contacts (those that
    // touch anyway because the particles are closer than a diameter).
    ropeStep_.skip.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        float shortest = 1e9f;
        for (Index j = 0; j + 1 < rope->count_; ++j) {
            shortest = std::min(shortest, segments_.rest[rope->firstSegment_ + j]);
        }
        const float ratio = 2.0f * rope->desc_.radius / std::max(shortest, 1e-6f);
        ropeStep_.skip[rope->index_] =
            rope->desc_.selfCollision ? static_cast<Index>(std::min(std::ceil(ratio), 1.0e6f)) + 1
                                      : rope->count_;
    }
}

void RopeSolver::GatherCandidates() {
    const Column<Index>& skip = ropeStep_.skip;
    broad_.candidates.clear();
    auto consider = [&](Index sa, Index sb) {
        const Index ra = sim_.rope[segments_.First(sa)];
        const Index rb = sim_.rope[segments_.First(sb)];
        if (ra == rb && std::abs(sa - sb) <= skip[ra]) return;
        if (broad_.segmentBoxes[sa].Overlaps(broad_.segmentBoxes[sb])) {
            broad_.candidates.push_back({sa, sb});
        }
    };
    const Index chunks = broad_.chunkBoxes.Count();
    for (Index c = 0; c < chunks; ++c) {
        // Pairs inside one chunk (only possible when the rope's skip is shorter than a chunk).
        const Index f = broad_.chunkFirst[c];
        const Index n = broad_.chunkSize[c];
        for (Index i = 0; i < n; ++i) {
            for (Index j = i + 1; j < n; ++j) consider(f + i, f + j);
        }
    }
    // Chunk against chunk: each segment of one against the four of the other at once.
    static_assert(kChunk == 4, "a chunk's segments fill the lanes of a Float4");
    const Column<float>(&lo)[3] = broad_.chunkLo;
    const Column<float>(&hi)[3] = broad_.chunkHi;
    broad_.hash.ForEachPair([&](Index ca, Index cb) {
        const Index fa = broad_.chunkFirst[ca];
        const Index fb = broad_.chunkFirst[cb];
        const Index na = broad_.chunkSize[ca];
        const Index lanesA = ca * kChunk;
        const Index lanesB = cb * kChunk;
        const Float4 loBx = Float4::Load(&lo[0][lanesB]), loBy = Float4::Load(&lo[1][lanesB]),
                     loBz = Float4::Load(&lo[2][lanesB]);
        const Float4 hiBx = Float4::Load(&hi[0][lanesB]), hiBy = Float4::Load(&hi[1][lanesB]),
                     hiBz = Float4::Load(&hi[2][lanesB]);
        const Index ra = sim_.rope[segments_.First(fa)];
        const Index rb = sim_.rope[segments_.First(fb)];
        const Index ropeSkip = ra == rb ? skip[ra] : -1;
        for (Index i = 0; i < na; ++i) {
            const Index a = lanesA + i;
            const Float4 overlap = (Float4(lo[0][a]) <= hiBx) & (loBx <= Float4(hi[0][a])) &
                                   (Float4(lo[1][a]) <= hiBy) & (loBy <= Float4(hi[1][a])) &
                                   (Float4(lo[2][a]) <= hiBz) & (loBz <= Float4(hi[2][a]));
            for (unsigned bits = static_cast<unsigned>(LaneBits(overlap)); bits != 0;
                 bits &= bits - 1) {
                const Index sa = fa + i;
                const Index sb = fb + std::countr_zero(bits);
                if (std::abs(sa - sb) <= ropeSkip) continue;
                broad_.candidates.push_back({std::min(sa, sb), std::max(sa, sb)});
            }
        }
    });
}

void RopeSolver::KeepReachablePairs() {
    // The exact distance of each candidate, four at a time: pairs that cannot come within reach
    // during this step are dropped now.
    ropeContacts_.pairs.clear();
    const auto* xf = reinterpret_cast<const float*>(particles_.x.data());
    const Index count = broad_.candidates.Count();
    for (Index k = 0; k < count; k += 4) {
        const Index lanes = std::min<Index>(4, count - k);
        Float4 s, t;
        Vec3x4 pa, pb;
        GatherPairs(xf, broad_.candidates, k, lanes).ClosestPoints(s, t, pa, pb);
        const Vec3x4 d = pa - pb;
        float gap[4];
        Sqrt(Dot(d, d)).Store(gap);
        for (Index l = 0; l < lanes; ++l) {
            const Candidate& c = broad_.candidates[k + l];
            const Index a0i = segments_.First(c.segA);
            const Index b0i = segments_.First(c.segB);
            const Index ra = sim_.rope[a0i];
            const Index rb = sim_.rope[b0i];
            if (!ropes_[ra]->collidesWithRopes_ || !ropes_[rb]->collidesWithRopes_) continue;
            const float rsum = sim_.radius[a0i] + sim_.radius[b0i];
            const float travel = ropeStep_.margin[ra] + ropeStep_.margin[rb];
            if (gap[l] >= rsum + std::max(travel, contactReportDistance)) continue;
            // The midpoints of two segments that touch are at most their half-lengths and radii
            // apart (with a tenth for stretch).
            const float reach =
                (broad_.segmentHalf[c.segA] + broad_.segmentHalf[c.segB]) * 1.1f + rsum;
            const float mu = 0.5f * (ropes_[ra]->desc_.friction + ropes_[rb]->desc_.friction);
            ropeContacts_.pairs.push_back({c.segA, c.segB, reach * reach, rsum, mu, gap[l] - rsum});
        }
    }
}

void RopeSolver::FindColliderPairs(float dt) {
    colliders_.colliders.clear();
    colliders_.pairs.clear();
    colliders_.floorPairs.clear();
    colliders_.floorRanges.clear();
    colliders_.stamp.assign(particles_.x.size(), -1);
    for (std::size_t slot = 0; slot < world_.ColliderSlotCount(); ++slot) {
        if (!world_.ColliderSlotLive(slot)) continue;
        const ColliderId id = world_.ColliderIdAt(slot);
        const ColliderDesc& d = world_.Collider(id);
        if (!d.enabled || !d.collidesWithParticles || !Layers::Contains(collisionMask, d.layer)) {
            continue;
        }
        const Pose now = world_.ColliderWorldPose(id);
        const Pose end = world_.PlannedColliderPose(id);
        const auto index = static_cast<std::int32_t>(colliders_.colliders.size());
        bool any = false;
        if (d.shape.type == ShapeType::Plane) {
            const glm::vec3 n0 = now.rotation * glm::vec3(0, 1, 0);
            const glm::vec3 n1 = end.rotation * glm::vec3(0, 1, 0);
            for (const auto& rope : ropes_) {
                if (std::any_of(
                        rope->attachments_.begin(), rope->attachments_.end(),
                        [&](const auto& a) { return a.body != kNoId && a.body == d.body; })) {
                    continue;
                }
                // Particles within the margin of the plane meet it; those further off that the
                // contacts after integration could still push onto it within the step (as far as
                // the travel limit lets them go) are only kept out of it. Left out, a particle
                // that a rope lying on it pushed down sank through the board unseen.
                const float e = rope->desc_.radius + ropeStep_.margin[rope->index_];
                const float reach = rope->desc_.radius + ropeStep_.motionLimit[rope->index_] * dt;
                FloorRange range{rope->index_, colliders_.floorPairs.Count(), 0, INFINITY};
                for (Index k = 0; k < rope->count_; ++k) {
                    const Index i = rope->first_ + k;
                    const float low = std::min(glm::dot(particles_.x[i] - now.position, n0),
                                               glm::dot(particles_.x[i] - end.position, n1));
                    if (low < e) {
                        colliders_.pairs.push_back({static_cast<std::int32_t>(i), index,
                                                    0.5f * (d.friction + rope->desc_.friction)});
                        any = true;
                    } else if (low < reach) {
                        colliders_.floorPairs.push_back(
                            {static_cast<std::int32_t>(i), index, 0.0f});
                        range.gap = std::min(range.gap, low - rope->desc_.radius);
                        any = true;
                    }
                }
                range.end = colliders_.floorPairs.Count();
                if (range.end > range.begin) colliders_.floorRanges.push_back(range);
            }
        } else {
            const Aabb swept = ShapeBounds(d.shape, now).Union(ShapeBounds(d.shape, end));
            // Segment boxes already carry each rope's radius and margin.
            auto take = [&](std::int32_t particle) {
                if (colliders_.stamp[particle] == index) return;
                const Index r = sim_.rope[particle];
                // A rope does not collide with the bodies it hangs on (its ends sit inside them).
                if (d.body != kNoId) {
                    for (const SolverRope::Attachment& at : ropes_[r]->attachments_) {
                        if (at.body == d.body) return;
                    }
                }
                colliders_.stamp[particle] = index;
                colliders_.pairs.push_back(
                    {particle, index, 0.5f * (d.friction + ropes_[r]->desc_.friction)});
                any = true;
            };
            const bool viaHash = broad_.hash.ForEachInBox(swept, [&](std::int32_t chunk) {
                const std::int32_t first = broad_.chunkFirst[chunk];
                const std::int32_t n = broad_.chunkSize[chunk];
                for (std::int32_t k = 0; k < n; ++k) {
                    if (!swept.Overlaps(broad_.segmentBoxes[first + k])) continue;
                    const std::int32_t a = segments_.simplices[(first + k) * 2];
                    take(a);
                    take(a + 1);
                }
            });
            if (!viaHash) {
                for (const auto& rope : ropes_) {
                    const Aabb box =
                        swept.Expanded(rope->desc_.radius + ropeStep_.margin[rope->index_]);
                    for (Index k = 0; k < rope->count_; ++k) {
                        const auto i = static_cast<std::int32_t>(rope->first_ + k);
                        if (box.Contains(particles_.x[i])) take(i);
                    }
                }
            }
        }
        if (any)
            colliders_.colliders.push_back(
                {id, d.shape, d.friction, now, now, false, glm::vec3(0, 1, 0)});
    }
}

void RopeSolver::BuildColliderReport() {
    // Few colliders ask (none in most worlds), so each of their segments is measured directly.
    colliderReport_.clear();
    for (std::size_t slot = 0; slot < world_.ColliderSlotCount(); ++slot) {
        if (!world_.ColliderSlotLive(slot)) continue;
        const ColliderId id = world_.ColliderIdAt(slot);
        const ColliderDesc& d = world_.Collider(id);
        if (!(d.ropeReportDistance > 0.0f) || !d.enabled) continue;
        if (d.shape.type != ShapeType::Sphere && d.shape.type != ShapeType::Capsule) continue;
        const Pose pose = world_.ColliderWorldPose(id);
        const float half = d.shape.type == ShapeType::Capsule ? d.shape.halfHeight : 0.0f;
        const glm::vec3 q0 = pose.TransformPoint(glm::vec3(0, -half, 0));
        const glm::vec3 q1 = pose.TransformPoint(glm::vec3(0, half, 0));
        for (const auto& rope : ropes_) {
            const float reach = d.ropeReportDistance + rope->desc_.radius + d.shape.radius;
            for (Index j = 0; j + 1 < rope->count_; ++j) {
                const glm::vec3 p0 = particles_.x[rope->first_ + j];
                const glm::vec3 p1 = particles_.x[rope->first_ + j + 1];
                float s = 0.0f, t = 0.0f;
                ClosestSegmentParams(p0, p1, q0, q1, s, t);
                const glm::vec3 a = p0 + (p1 - p0) * s;
                const glm::vec3 b = q0 + (q1 - q0) * t;
                const float centre = glm::length(a - b);
                if (centre >= reach) continue;
                const glm::vec3 n = centre > 1e-9f ? (a - b) / centre : glm::vec3(0, 1, 0);
                colliderReport_.push_back({centre - rope->desc_.radius - d.shape.radius,
                                           rope->firstSegment_ + j, id, a - n * rope->desc_.radius,
                                           b + n * d.shape.radius});
            }
        }
    }
}

void RopeSolver::BuildReport() {
    BuildColliderReport();
    contacts_.clear();
    const auto* xf = reinterpret_cast<const float*>(particles_.x.data());
    const Index count = ropeContacts_.pairs.Count();
    for (Index k = 0; k < count; k += 4) {
        const Index lanes = std::min<Index>(4, count - k);
        Float4 s, t;
        Vec3x4 pa, pb;
        GatherPairs(xf, ropeContacts_.pairs, k, lanes).ClosestPoints(s, t, pa, pb);
        const Vec3x4 d = pa - pb;
        const Float4 centre = Sqrt(Dot(d, d));
        float lane[7][4];
        centre.Store(lane[0]);
        pa.x.Store(lane[1]);
        pa.y.Store(lane[2]);
        pa.z.Store(lane[3]);
        pb.x.Store(lane[4]);
        pb.y.Store(lane[5]);
        pb.z.Store(lane[6]);
        for (Index l = 0; l < lanes; ++l) {
            const RopePair& pair = ropeContacts_.pairs[k + l];
            const float dist = lane[0][l] - pair.radiusSum;
            if (dist >= contactReportDistance) continue;
            const glm::vec3 pointA(lane[1][l], lane[2][l], lane[3][l]);
            const glm::vec3 pointB(lane[4][l], lane[5][l], lane[6][l]);
            const glm::vec3 n =
                lane[0][l] > 1e-9f ? (pointA - pointB) / lane[0][l] : glm::vec3(0, 1, 0);
            contacts_.push_back({dist, pair.segA, pair.segB, n, pointA, pointB});
        }
    }
}

}  // namespace engine
