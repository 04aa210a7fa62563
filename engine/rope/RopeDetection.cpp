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
SegmentPairs4 RopeSolver::GatherPairs(const float* points, const std::vector<Pair>& pairs,
                                      std::size_t k, int lanes) const {
    std::int32_t a[4], b[4];
    for (int l = 0; l < 4; ++l) {
        const Pair& pair = pairs[k + static_cast<std::size_t>(std::min(l, lanes - 1))];
        a[l] = simplices_[static_cast<std::size_t>(pair.segA) * 2];
        b[l] = simplices_[static_cast<std::size_t>(pair.segB) * 2];
    }
    return SegmentPairs4::Gather(points, a, b);
}

void RopeSolver::DetectContacts(float dt) {
    MeasureMargins(dt);
    FindRopePairs();
    BuildContactBatches();
    FindColliderPairs();
    BuildColliderBatches();
}

void RopeSolver::MeasureMargins(float dt) {
    // Each rope's margin: how far its particles may travel in this step. A rope is as fast as
    // its fastest particle (with a fifth for acceleration) or the fastest body it hangs on.
    margin_ = 0.0f;
    ropeMargin_.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        float fastest = 0.0f;
        for (int k = 0; k < rope->count_; ++k) {
            const glm::vec3& v = v_[static_cast<std::size_t>(rope->first_ + k)];
            fastest = std::max(fastest, glm::dot(v, v));
        }
        fastest = std::sqrt(fastest) * 1.2f;
        for (const SolverRope::Attachment& a : rope->attachments_) {
            if (world_.IsBody(a.body))
                fastest = std::max(fastest, glm::length(world_.Velocity(a.body)));
        }
        const float m = std::min(fastest, maxSpeed) * dt + minimumMargin;
        ropeMargin_[static_cast<std::size_t>(rope->index_)] = m;
        margin_ = std::max(margin_, m);
    }
}

void RopeSolver::FindRopePairs() {
    // The hash holds chunks of a few consecutive segments of one rope (four times fewer items,
    // and the segments of a chunk pair are then compared as one small block).
    const std::size_t segCount = rest_.size();
    segmentBoxes_.resize(segCount);
    segmentHalf_.resize(segCount);
    chunkBoxes_.clear();
    chunkFirst_.clear();
    chunkSize_.clear();
    for (int axis = 0; axis < 3; ++axis) {
        chunkLo_[axis].clear();
        chunkHi_[axis].clear();
    }
    float cell = 1e-3f;
    for (const auto& rope : ropes_) {
        const float e =
            rope->desc_.radius + std::max(ropeMargin_[static_cast<std::size_t>(rope->index_)],
                                          0.5f * contactReportDistance);
        for (int j = 0; j + 1 < rope->count_; ++j) {
            const auto s = static_cast<std::size_t>(rope->firstSegment_ + j);
            const glm::vec3 a = x_[static_cast<std::size_t>(rope->first_ + j)];
            const glm::vec3 b = x_[static_cast<std::size_t>(rope->first_ + j + 1)];
            const Aabb box{glm::min(a, b) - glm::vec3(e), glm::max(a, b) + glm::vec3(e)};
            segmentBoxes_[s] = box;
            segmentHalf_[s] = 0.5f * glm::length(b - a);
            if (j % kChunk == 0) {
                chunkBoxes_.push_back(box);
                chunkFirst_.push_back(static_cast<std::int32_t>(s));
                chunkSize_.push_back(0);
                // A chunk's segment boxes side by side, empty past its last segment.
                for (std::vector<float>* lo : {&chunkLo_[0], &chunkLo_[1], &chunkLo_[2]})
                    lo->insert(lo->end(), kChunk, INFINITY);
                for (std::vector<float>* hi : {&chunkHi_[0], &chunkHi_[1], &chunkHi_[2]})
                    hi->insert(hi->end(), kChunk, -INFINITY);
            }
            chunkBoxes_.back() = chunkBoxes_.back().Union(box);
            const std::size_t lane =
                chunkLo_[0].size() - kChunk + static_cast<std::size_t>(j % kChunk);
            for (int axis = 0; axis < 3; ++axis) {
                chunkLo_[axis][lane] = box.min[axis];
                chunkHi_[axis][lane] = box.max[axis];
            }
            ++chunkSize_.back();
        }
    }
    for (const Aabb& box : chunkBoxes_) {
        const glm::vec3 size = box.max - box.min;
        cell = std::max(cell, std::max(size.x, std::max(size.y, size.z)));
    }
    hash_.Build(chunkBoxes_, cell);
    ropePairs_.clear();
    // Per rope: how many neighbouring segments along the rope never count as contacts (those that
    // touch anyway because the particles are closer than a diameter).
    std::vector<int>& skip = skip_;
    skip.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        float shortest = 1e9f;
        for (int j = 0; j + 1 < rope->count_; ++j) {
            shortest = std::min(shortest, rest_[static_cast<std::size_t>(rope->firstSegment_ + j)]);
        }
        const float ratio = 2.0f * rope->desc_.radius / std::max(shortest, 1e-6f);
        skip[static_cast<std::size_t>(rope->index_)] =
            rope->desc_.selfCollision ? static_cast<int>(std::min(std::ceil(ratio), 1.0e6f)) + 1
                                      : rope->count_;
    }
    candidates_.clear();
    auto consider = [&](std::int32_t sa, std::int32_t sb) {
        const std::int32_t ra =
            particleRope_[static_cast<std::size_t>(simplices_[static_cast<std::size_t>(sa) * 2])];
        const std::int32_t rb =
            particleRope_[static_cast<std::size_t>(simplices_[static_cast<std::size_t>(sb) * 2])];
        if (ra == rb && std::abs(sa - sb) <= skip[static_cast<std::size_t>(ra)]) return;
        if (segmentBoxes_[static_cast<std::size_t>(sa)].Overlaps(
                segmentBoxes_[static_cast<std::size_t>(sb)])) {
            candidates_.push_back({sa, sb});
        }
    };
    const auto chunks = static_cast<std::int32_t>(chunkBoxes_.size());
    for (std::int32_t c = 0; c < chunks; ++c) {
        // Pairs inside one chunk (only possible when the rope's skip is shorter than a chunk).
        const std::int32_t f = chunkFirst_[static_cast<std::size_t>(c)];
        const std::int32_t n = chunkSize_[static_cast<std::size_t>(c)];
        for (std::int32_t i = 0; i < n; ++i) {
            for (std::int32_t j = i + 1; j < n; ++j) consider(f + i, f + j);
        }
    }
    // Chunk against chunk: each segment of one against the four of the other at once.
    static_assert(kChunk == 4, "a chunk's segments fill the lanes of a Float4");
    hash_.ForEachPair([&](std::int32_t ca, std::int32_t cb) {
        const std::int32_t fa = chunkFirst_[static_cast<std::size_t>(ca)];
        const std::int32_t fb = chunkFirst_[static_cast<std::size_t>(cb)];
        const std::int32_t na = chunkSize_[static_cast<std::size_t>(ca)];
        const auto lanesA = static_cast<std::size_t>(ca) * kChunk;
        const auto lanesB = static_cast<std::size_t>(cb) * kChunk;
        const Float4 loBx = Float4::Load(&chunkLo_[0][lanesB]),
                     loBy = Float4::Load(&chunkLo_[1][lanesB]),
                     loBz = Float4::Load(&chunkLo_[2][lanesB]);
        const Float4 hiBx = Float4::Load(&chunkHi_[0][lanesB]),
                     hiBy = Float4::Load(&chunkHi_[1][lanesB]),
                     hiBz = Float4::Load(&chunkHi_[2][lanesB]);
        const std::int32_t ra =
            particleRope_[static_cast<std::size_t>(simplices_[static_cast<std::size_t>(fa) * 2])];
        const std::int32_t rb =
            particleRope_[static_cast<std::size_t>(simplices_[static_cast<std::size_t>(fb) * 2])];
        const int ropeSkip = ra == rb ? skip[static_cast<std::size_t>(ra)] : -1;
        for (std::int32_t i = 0; i < na; ++i) {
            const std::size_t a = lanesA + static_cast<std::size_t>(i);
            const Float4 overlap =
                (Float4(chunkLo_[0][a]) <= hiBx) & (loBx <= Float4(chunkHi_[0][a])) &
                (Float4(chunkLo_[1][a]) <= hiBy) & (loBy <= Float4(chunkHi_[1][a])) &
                (Float4(chunkLo_[2][a]) <= hiBz) & (loBz <= Float4(chunkHi_[2][a]));
            for (unsigned bits = static_cast<unsigned>(LaneBits(overlap)); bits != 0;
                 bits &= bits - 1) {
                const std::int32_t sa = fa + i;
                const std::int32_t sb = fb + std::countr_zero(bits);
                if (std::abs(sa - sb) <= ropeSkip) continue;
                candidates_.push_back({std::min(sa, sb), std::max(sa, sb)});
            }
        }
    });

    // The exact distance of each candidate, four at a time: pairs that cannot come within reach
    // during this step are dropped now.
    const auto* xf = reinterpret_cast<const float*>(x_.data());
    for (std::size_t k = 0; k < candidates_.size(); k += 4) {
        const int lanes = static_cast<int>(std::min<std::size_t>(4, candidates_.size() - k));
        Float4 s, t;
        Vec3x4 pa, pb;
        GatherPairs(xf, candidates_, k, lanes).ClosestPoints(s, t, pa, pb);
        const Vec3x4 d = pa - pb;
        float gap[4];
        Sqrt(Dot(d, d)).Store(gap);
        for (int l = 0; l < lanes; ++l) {
            const Candidate& c = candidates_[k + static_cast<std::size_t>(l)];
            const auto a0i =
                static_cast<std::size_t>(simplices_[static_cast<std::size_t>(c.segA) * 2]);
            const auto b0i =
                static_cast<std::size_t>(simplices_[static_cast<std::size_t>(c.segB) * 2]);
            const auto ra = static_cast<std::size_t>(particleRope_[a0i]);
            const auto rb = static_cast<std::size_t>(particleRope_[b0i]);
            const float rsum = radius_[a0i] + radius_[b0i];
            const float travel = ropeMargin_[ra] + ropeMargin_[rb];
            if (gap[l] >= rsum + std::max(travel, contactReportDistance)) continue;
            // The midpoints of two segments that touch are at most their half-lengths and radii
            // apart (with a tenth for stretch).
            const float reach = (segmentHalf_[static_cast<std::size_t>(c.segA)] +
                                 segmentHalf_[static_cast<std::size_t>(c.segB)]) *
                                    1.1f +
                                rsum;
            const float mu = 0.5f * (ropes_[ra]->desc_.friction + ropes_[rb]->desc_.friction);
            ropePairs_.push_back({c.segA, c.segB, reach * reach, rsum, mu, gap[l] - rsum});
        }
    }
    // The gaps hold for these positions: the substeps measure each rope's travel from them.
    stepStart_.assign(x_.begin(), x_.end());
}

void RopeSolver::FindColliderPairs() {
    colliders_.clear();
    colliderPairs_.clear();
    stamp_.assign(x_.size(), -1);
    for (std::size_t slot = 0; slot < world_.ColliderSlotCount(); ++slot) {
        if (!world_.ColliderSlotLive(slot)) continue;
        const ColliderId id = world_.ColliderIdAt(slot);
        const ColliderDesc& d = world_.Collider(id);
        if (!d.enabled || !d.collidesWithParticles || !Layers::Contains(collisionMask, d.layer)) {
            continue;
        }
        const Pose now = world_.ColliderWorldPose(id);
        const Pose end = world_.PlannedColliderPose(id);
        const auto index = static_cast<std::int32_t>(colliders_.size());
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
                const float e =
                    rope->desc_.radius + ropeMargin_[static_cast<std::size_t>(rope->index_)];
                for (int k = 0; k < rope->count_; ++k) {
                    const auto i = static_cast<std::size_t>(rope->first_ + k);
                    if (glm::dot(x_[i] - now.position, n0) < e ||
                        glm::dot(x_[i] - end.position, n1) < e) {
                        colliderPairs_.push_back({static_cast<std::int32_t>(i), index,
                                                  0.5f * (d.friction + rope->desc_.friction)});
                        any = true;
                    }
                }
            }
        } else {
            const Aabb swept = ShapeBounds(d.shape, now).Union(ShapeBounds(d.shape, end));
            // Segment boxes already carry each rope's radius and margin.
            auto take = [&](std::int32_t particle) {
                if (stamp_[static_cast<std::size_t>(particle)] == index) return;
                const auto r =
                    static_cast<std::size_t>(particleRope_[static_cast<std::size_t>(particle)]);
                // A rope does not collide with the bodies it hangs on (its ends sit inside them).
                if (d.body != kNoId) {
                    for (const SolverRope::Attachment& at : ropes_[r]->attachments_) {
                        if (at.body == d.body) return;
                    }
                }
                stamp_[static_cast<std::size_t>(particle)] = index;
                colliderPairs_.push_back(
                    {particle, index, 0.5f * (d.friction + ropes_[r]->desc_.friction)});
                any = true;
            };
            const bool viaHash = hash_.ForEachInBox(swept, [&](std::int32_t chunk) {
                const std::int32_t first = chunkFirst_[static_cast<std::size_t>(chunk)];
                const std::int32_t n = chunkSize_[static_cast<std::size_t>(chunk)];
                for (std::int32_t k = 0; k < n; ++k) {
                    if (!swept.Overlaps(segmentBoxes_[static_cast<std::size_t>(first + k)]))
                        continue;
                    const std::int32_t a = simplices_[static_cast<std::size_t>(first + k) * 2];
                    take(a);
                    take(a + 1);
                }
            });
            if (!viaHash) {
                for (const auto& rope : ropes_) {
                    const Aabb box = swept.Expanded(
                        rope->desc_.radius + ropeMargin_[static_cast<std::size_t>(rope->index_)]);
                    for (int k = 0; k < rope->count_; ++k) {
                        const auto i = static_cast<std::int32_t>(rope->first_ + k);
                        if (box.Contains(x_[static_cast<std::size_t>(i)])) take(i);
                    }
                }
            }
        }
        if (any)
            colliders_.push_back({id, d.shape, d.friction, now, now, false, glm::vec3(0, 1, 0)});
    }
}

void RopeSolver::BuildReport() {
    contacts_.clear();
    const auto* xf = reinterpret_cast<const float*>(x_.data());
    const std::size_t count = ropePairs_.size();
    for (std::size_t k = 0; k < count; k += 4) {
        const int lanes = static_cast<int>(std::min<std::size_t>(4, count - k));
        Float4 s, t;
        Vec3x4 pa, pb;
        GatherPairs(xf, ropePairs_, k, lanes).ClosestPoints(s, t, pa, pb);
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
        for (int l = 0; l < lanes; ++l) {
            const RopePair& pair = ropePairs_[k + static_cast<std::size_t>(l)];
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
