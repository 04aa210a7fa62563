// The rope solver's step: attachments, integration, the chain solve, bending, contacts, the
// contact report and the tension check.
#include "engine/rope/RopeSolver.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/rope/SegmentDistance.h"

namespace engine {

// --- SolverRope ---------------------------------------------------------------------------------

glm::vec3 SolverRope::ParticlePosition(int i) const {
    assert(i >= 0 && i < count_);
    return solver_->x_[static_cast<std::size_t>(first_ + i)];
}

glm::vec3 SolverRope::ParticleVelocity(int i) const {
    assert(i >= 0 && i < count_);
    return solver_->v_[static_cast<std::size_t>(first_ + i)];
}

void SolverRope::SetParticlePosition(int i, const glm::vec3& p) {
    assert(i >= 0 && i < count_);
    const auto g = static_cast<std::size_t>(first_ + i);
    solver_->x_[g] = solver_->p_[g] = p;
    solver_->v_[g] = glm::vec3(0.0f);
}

float SolverRope::CurrentLength() const {
    float len = 0.0f;
    const auto& x = solver_->x_;
    for (int i = first_; i + 1 < first_ + count_; ++i) {
        len += glm::length(x[static_cast<std::size_t>(i + 1)] - x[static_cast<std::size_t>(i)]);
    }
    return len;
}

float SolverRope::EffectiveRestLength() const {
    return blueprintLength_ * std::max(stretchingScale_, 0.0f);
}

void SolverRope::UpdateStretchingScale(float distance) {
    UpdateStretchingScaleExactValue(std::abs(((distance - 0.2f) / 2.8f) * 0.7995f + 0.0005f));
}

void SolverRope::UpdateStretchingScaleExactValue(float value) {
    stretchingScale_ = value;
    restDirty_ = true;
}

void SolverRope::InitializeTension(const glm::vec4& color,
                                   std::function<void(const glm::vec4&)> sink) {
    storedColor_ = color;
    tensionColor_ = color;
    colorSink_ = std::move(sink);
}

float SolverRope::SegmentForce(int segment) const {
    assert(segment >= 0 && segment < SegmentCount());
    const float h = solver_->substepH_;
    return std::abs(solver_->lambda_[static_cast<std::size_t>(firstSegment_ + segment)]) / (h * h);
}

float SolverRope::MaxSegmentForce() const {
    float best = 0.0f;
    for (int j = 0; j < SegmentCount(); ++j) best = std::max(best, SegmentForce(j));
    return best;
}

void SolverRope::RunTensionCheck(float h) {
    const float inv = 1.0f / (h * h);
    const float limit = desc_.tensionLimit;
    const float* lambda = solver_->lambda_.data() + firstSegment_;
    const int segments = count_ - 1;
    bool canMove = true;
    bool colored = false;
    glm::vec4 color = storedColor_;
    // The colour follows the first segment (from the rope's start) above three quarters of
    // the limit.
    auto colorFrom = [&](float force) {
        color.r = force / limit;
        colored = true;
    };
    const Float4 laneInv(inv), laneLimit(limit), laneWarn(0.75f * limit);
    int j = 0;
    for (; j + 4 <= segments; j += 4) {
        const Float4 force = Abs(Float4::Load(lambda + j)) * laneInv;
        if (AnyLane(force > laneLimit)) canMove = false;
        if (!colored) {
            const int warn = LaneBits(force > laneWarn);
            if (warn != 0) colorFrom(force.Lane(std::countr_zero(static_cast<unsigned>(warn))));
        }
    }
    for (; j < segments; ++j) {
        const float force = std::abs(lambda[j]) * inv;
        if (force > limit) canMove = false;
        if (!colored && force > 0.75f * limit) colorFrom(force);
    }
    canMove_ = canMove;
    tensionColor_ = color;
    if (colorSink_) colorSink_(color);
    if (changeColorEnabled_) ColorUpdated.Raise(color);
}

int SolverRope::AddAttachment(int particle, BodyId body, AttachmentMode mode) {
    if (particle < 0 || particle >= count_) throw std::out_of_range("attachment particle index");
    if (!solver_->world_.IsBody(body)) throw std::invalid_argument("attachment to a missing body");
    const glm::vec3 offset =
        solver_->world_.GetPose(body).InverseTransformPoint(ParticlePosition(particle));
    attachments_.push_back({particle, body, offset, mode});
    return static_cast<int>(attachments_.size()) - 1;
}

void SolverRope::SetAttachmentMode(int index, AttachmentMode mode) {
    attachments_.at(static_cast<std::size_t>(index)).mode = mode;
}

void SolverRope::SetAttachmentOffset(int index, const glm::vec3& offset) {
    attachments_.at(static_cast<std::size_t>(index)).offset = offset;
}

void SolverRope::RemoveAttachment(int index) {
    if (index < 0 || index >= static_cast<int>(attachments_.size())) return;
    attachments_.erase(attachments_.begin() + index);
}

// --- RopeSolver: set-up -------------------------------------------------------------------------

RopeSolver::RopeSolver(PhysicsWorld& world) : world_(world) {
    world_.AddClient(this);
}

RopeSolver::~RopeSolver() {
    world_.RemoveClient(this);
}

SolverRope& RopeSolver::AddRope(const RopeDesc& desc) {
    if (desc.points.size() < 2) throw std::invalid_argument("a rope needs at least two points");
    if (!(desc.radius > 0.0f)) throw std::invalid_argument("a rope's radius must be positive");
    if (!(desc.particleMass > 0.0f)) throw std::invalid_argument("a rope's mass must be positive");

    auto rope = std::unique_ptr<SolverRope>(new SolverRope(*this, desc));
    SolverRope& r = *rope;
    r.index_ = static_cast<int>(ropes_.size());
    r.first_ = ParticleCount();
    r.count_ = static_cast<int>(desc.points.size());
    r.firstSegment_ = static_cast<int>(rest_.size());

    float polyline = 0.0f;
    r.blueprintRest_.resize(static_cast<std::size_t>(r.count_ - 1));
    for (std::size_t j = 0; j + 1 < desc.points.size(); ++j) {
        r.blueprintRest_[j] = glm::length(desc.points[j + 1] - desc.points[j]);
        polyline += r.blueprintRest_[j];
    }
    const float total = desc.restLength > 0.0f ? desc.restLength : polyline;
    for (float& l : r.blueprintRest_) {
        l = polyline > 0.0f ? l * (total / polyline) : total / static_cast<float>(r.count_ - 1);
    }
    r.blueprintLength_ = total;

    const float w = 1.0f / desc.particleMass;
    for (int i = 0; i < r.count_; ++i) {
        const glm::vec3 p = desc.points[static_cast<std::size_t>(i)];
        x_.push_back(p);
        p_.push_back(p);
        v_.emplace_back(0.0f);
        w_.push_back(w);
        w0_.push_back(w);
        radius_.push_back(desc.radius);
        particleRope_.push_back(r.index_);
    }
    for (int j = 0; j + 1 < r.count_; ++j) {
        rest_.push_back(r.blueprintRest_[static_cast<std::size_t>(j)]);
        lambda_.push_back(0.0f);
        simplices_.push_back(r.first_ + j);
        simplices_.push_back(r.first_ + j + 1);
    }
    chain_.Reserve(r.count_);
    chainGroupsDirty_ = true;
    RefreshRestLengths(r);
    ropes_.push_back(std::move(rope));
    return r;
}

void RopeSolver::RemoveRope(SolverRope& rope) {
    const auto it =
        std::find_if(ropes_.begin(), ropes_.end(), [&](const auto& r) { return r.get() == &rope; });
    if (it == ropes_.end()) return;
    const auto pb = static_cast<std::ptrdiff_t>(rope.first_);
    const auto pe = pb + rope.count_;
    const auto sb = static_cast<std::ptrdiff_t>(rope.firstSegment_);
    const auto se = sb + rope.count_ - 1;
    auto cut = [](auto& v, std::ptrdiff_t b, std::ptrdiff_t e) {
        v.erase(v.begin() + b, v.begin() + e);
    };
    cut(x_, pb, pe);
    cut(p_, pb, pe);
    cut(v_, pb, pe);
    cut(w_, pb, pe);
    cut(w0_, pb, pe);
    cut(radius_, pb, pe);
    cut(particleRope_, pb, pe);
    cut(rest_, sb, se);
    cut(lambda_, sb, se);
    ropes_.erase(it);
    // Renumber what followed.
    simplices_.clear();
    for (std::size_t i = 0; i < ropes_.size(); ++i) {
        SolverRope& r = *ropes_[i];
        r.index_ = static_cast<int>(i);
        if (i == 0) {
            r.first_ = 0;
            r.firstSegment_ = 0;
        } else {
            const SolverRope& prev = *ropes_[i - 1];
            r.first_ = prev.first_ + prev.count_;
            r.firstSegment_ = prev.firstSegment_ + prev.count_ - 1;
        }
        for (int k = 0; k < r.count_; ++k)
            particleRope_[static_cast<std::size_t>(r.first_ + k)] = r.index_;
        for (int j = 0; j + 1 < r.count_; ++j) {
            simplices_.push_back(r.first_ + j);
            simplices_.push_back(r.first_ + j + 1);
        }
    }
    chainGroupsDirty_ = true;
    // Candidate lists and the report hold indices of the old numbering.
    ropePairs_.clear();
    contactBatches_.clear();
    contactRanges_.clear();
    colliderPairs_.clear();
    colliderBatches_.clear();
    contacts_.clear();
    pins_.clear();
    welds_.clear();
}

SolverRope* RopeSolver::ParticleActor(int particle) const {
    if (particle < 0 || particle >= ParticleCount()) return nullptr;
    return ropes_[static_cast<std::size_t>(particleRope_[static_cast<std::size_t>(particle)])]
        .get();
}

void RopeSolver::RefreshRestLengths(SolverRope& rope) {
    const float scale = std::max(rope.stretchingScale_, 0.0f);
    for (int j = 0; j + 1 < rope.count_; ++j) {
        rest_[static_cast<std::size_t>(rope.firstSegment_ + j)] =
            rope.blueprintRest_[static_cast<std::size_t>(j)] * scale;
    }
    rope.restDirty_ = false;
    chainGroupsDirty_ = true;
}

std::uint64_t RopeSolver::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    mix(x_.data(), x_.size() * sizeof(glm::vec3));
    mix(v_.data(), v_.size() * sizeof(glm::vec3));
    return h;
}

// --- The step -----------------------------------------------------------------------------------

void RopeSolver::SetUpAttachments() {
    std::copy(w0_.begin(), w0_.end(), w_.begin());
    chainGroupsDirty_ = true;
    pins_.clear();
    welds_.clear();
    for (const auto& rope : ropes_) {
        const std::size_t pinsBefore = pins_.size();
        for (const SolverRope::Attachment& a : rope->attachments_) {
            if (!world_.IsBody(a.body)) continue;
            const int gi = rope->first_ + a.particle;
            const auto g = static_cast<std::size_t>(gi);
            const bool taken = std::any_of(welds_.begin(), welds_.end(),
                                           [&](const Weld& wd) { return wd.body == a.body; });
            if (a.mode == AttachmentMode::Dynamic && world_.MovesFreelyThisStep(a.body) && !taken &&
                w_[g] > 0.0f) {
                // The body becomes part of the particle for this step: the chain solve then
                // sees its true mass, which is what keeps a heavy handle from stretching it.
                const float m = 1.0f / w0_[g];
                const float mb = world_.Mass(a.body);
                w_[g] = 1.0f / (m + mb);
                welds_.push_back({gi, a.body, a.offset, mb / (m + mb), world_.UseGravity(a.body)});
                world_.SetDrivenByParticles(a.body, true);
                x_[g] = world_.GetPose(a.body).TransformPoint(a.offset);
                v_[g] = world_.Velocity(a.body);
            } else {
                pins_.push_back({gi, a.body, a.offset});
                w_[g] = 0.0f;
            }
        }
        rope->heldAtBothEnds_ = pins_.size() - pinsBefore >= 2;
    }
}

void RopeSolver::BeginStep(float dt, int substeps) {
    for (const auto& rope : ropes_) {
        if (rope->restDirty_) RefreshRestLengths(*rope);
    }
    SetUpAttachments();
    DetectContacts(dt);
    const float h = dt / static_cast<float>(std::max(substeps, 1));
    substepH_ = h;
    // Nothing may outrun the broad phase's margin within the step, nor cross more than half a
    // radius in one substep (which is what lets a thin rope tunnel through another).
    speedLimit_.resize(ropes_.size());
    for (const auto& rope : ropes_) {
        const auto r = static_cast<std::size_t>(rope->index_);
        speedLimit_[r] = std::min({maxSpeed, ropeMargin_[r] / dt, 0.5f * rope->desc_.radius / h});
    }
}

void RopeSolver::Substep(float h, int index) {
    (void)index;
    substepH_ = h;
    for (ColliderEntry& c : colliders_) {
        c.prev = c.now;
        c.now = world_.ColliderWorldPose(c.id);
        c.moving = c.now.position != c.prev.position || c.now.rotation != c.prev.rotation;
        c.normal = c.now.rotation * glm::vec3(0, 1, 0);
    }
    Integrate(h);
    SolveConstraints(h);
    SolveColliderContacts(h);
    MeasureTravel();
    SolveRopeContacts(h);

    UpdateVelocities(h);
    for (const Weld& wd : welds_) {
        const auto g = static_cast<std::size_t>(wd.particle);
        const glm::quat q = world_.Rotation(wd.body);
        world_.SetPositionInStep(wd.body, x_[g] - q * wd.offset, v_[g]);
    }
    for (const auto& rope : ropes_) {
        if (rope->desc_.tearingEnabled) rope->RunTensionCheck(h);
    }
}

void RopeSolver::EndStep(float dt) {
    (void)dt;
    BuildReport();
    ParticleContacts.Raise(*this, contacts_);
}

void RopeSolver::Integrate(float h) {
    std::copy(x_.begin(), x_.end(), p_.begin());
    const glm::vec3 dv = world_.gravity * h;
    auto* x = reinterpret_cast<float*>(x_.data());
    auto* v = reinterpret_cast<float*>(v_.data());
    const float* w = w_.data();
    const Vec3x4 laneDv{Float4(dv.x), Float4(dv.y), Float4(dv.z)};
    const Float4 zero, one(1.0f), laneH(h);
    for (const auto& rope : ropes_) {
        const float limit = speedLimit_[static_cast<std::size_t>(rope->index_)];
        const float keep = std::max(0.0f, 1.0f - rope->desc_.damping * h);
        const Float4 laneLimit(limit), laneLimit2(limit * limit), laneKeep(keep);
        const int end = rope->first_ + rope->count_;
        int i = rope->first_;
        // Four particles at a time; pinned ones (no mass) stay where their handle put them.
        for (; i + 4 <= end; i += 4) {
            float* xi[4] = {x + 3 * i, x + 3 * i + 3, x + 3 * i + 6, x + 3 * i + 9};
            float* vi[4] = {v + 3 * i, v + 3 * i + 3, v + 3 * i + 6, v + 3 * i + 9};
            const Vec3x4 v0 = Vec3x4::Gather(vi[0], vi[1], vi[2], vi[3]);
            Vec3x4 vn = (v0 + laneDv) * laneKeep;
            const Float4 s2 = Dot(vn, vn);
            const Float4 fast = s2 > laneLimit2;
            if (AnyLane(fast)) vn = vn * Select(fast, laneLimit / Sqrt(Select(fast, s2, one)), one);
            const Float4 free = Float4::Load(w + i) > zero;
            const Vec3x4 x0 = Vec3x4::Gather(xi[0], xi[1], xi[2], xi[3]);
            Select(free, vn, v0).Scatter(vi[0], vi[1], vi[2], vi[3]);
            Select(free, x0 + vn * laneH, x0).Scatter(xi[0], xi[1], xi[2], xi[3]);
        }
        for (; i < end; ++i) {
            if (w[i] == 0.0f) continue;
            glm::vec3& vi = v_[static_cast<std::size_t>(i)];
            glm::vec3 vn = (vi + dv) * keep;
            const float s2 = glm::dot(vn, vn);
            if (s2 > limit * limit) vn *= limit / std::sqrt(s2);
            vi = vn;
            x_[static_cast<std::size_t>(i)] += vn * h;
        }
    }
    for (const Weld& wd : welds_) {
        if (wd.bodyGravity) continue;
        // The body's share of the welded mass falls only if the body has gravity.
        const auto g = static_cast<std::size_t>(wd.particle);
        v_[g] -= dv * wd.bodyShare;
        x_[g] -= dv * (wd.bodyShare * h);
    }
    for (const Pin& pin : pins_) {
        x_[static_cast<std::size_t>(pin.particle)] =
            world_.GetPose(pin.body).TransformPoint(pin.offset);
    }
}

void RopeSolver::UpdateVelocities(float h) {
    const auto* x = reinterpret_cast<const float*>(x_.data());
    const auto* p = reinterpret_cast<const float*>(p_.data());
    auto* v = reinterpret_cast<float*>(v_.data());
    const int n = 3 * ParticleCount();
    const float invH = 1.0f / h;
    const Float4 laneInvH(invH);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        ((Float4::Load(x + i) - Float4::Load(p + i)) * laneInvH).Store(v + i);
    for (; i < n; ++i) v[i] = (x[i] - p[i]) * invH;
}

void RopeSolver::DetectContacts(float dt) {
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

    // Rope against rope. The hash holds chunks of a few consecutive segments of one rope (four
    // times fewer items, and the segments of a chunk pair are then compared as one small block).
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
        const float* a[4];
        const float* b[4];
        for (int l = 0; l < 4; ++l) {
            const Candidate& c = candidates_[k + static_cast<std::size_t>(std::min(l, lanes - 1))];
            a[l] = xf + 3 * simplices_[static_cast<std::size_t>(c.segA) * 2];
            b[l] = xf + 3 * simplices_[static_cast<std::size_t>(c.segB) * 2];
        }
        const Vec3x4 a0 = Vec3x4::Gather(a[0], a[1], a[2], a[3]);
        const Vec3x4 a1 = Vec3x4::Gather(a[0] + 3, a[1] + 3, a[2] + 3, a[3] + 3);
        const Vec3x4 b0 = Vec3x4::Gather(b[0], b[1], b[2], b[3]);
        const Vec3x4 b1 = Vec3x4::Gather(b[0] + 3, b[1] + 3, b[2] + 3, b[3] + 3);
        Float4 s, t;
        ClosestSegmentParams4(a0, a1, b0, b1, s, t);
        const Vec3x4 d = (a0 + (a1 - a0) * s) - (b0 + (b1 - b0) * t);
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
    stepStart_.assign(x_.begin(), x_.end());
    BuildContactBatches();

    // Particles against colliders.
    colliders_.clear();
    colliderPairs_.clear();
    stamp_.assign(x_.size(), -1);
    for (std::size_t slot = 0; slot < world_.ColliderSlotCount(); ++slot) {
        if (!world_.ColliderSlotLive(slot)) continue;
        const auto id = static_cast<ColliderId>(slot);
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
    BuildColliderBatches();
}

void RopeSolver::BuildReport() {
    contacts_.clear();
    const auto* xf = reinterpret_cast<const float*>(x_.data());
    const std::size_t count = ropePairs_.size();
    for (std::size_t k = 0; k < count; k += 4) {
        const int lanes = static_cast<int>(std::min<std::size_t>(4, count - k));
        const float* a[4];
        const float* b[4];
        for (int l = 0; l < 4; ++l) {
            const RopePair& pair = ropePairs_[k + static_cast<std::size_t>(std::min(l, lanes - 1))];
            a[l] = xf + 3 * simplices_[static_cast<std::size_t>(pair.segA) * 2];
            b[l] = xf + 3 * simplices_[static_cast<std::size_t>(pair.segB) * 2];
        }
        const Vec3x4 a0 = Vec3x4::Gather(a[0], a[1], a[2], a[3]);
        const Vec3x4 a1 = Vec3x4::Gather(a[0] + 3, a[1] + 3, a[2] + 3, a[3] + 3);
        const Vec3x4 b0 = Vec3x4::Gather(b[0], b[1], b[2], b[3]);
        const Vec3x4 b1 = Vec3x4::Gather(b[0] + 3, b[1] + 3, b[2] + 3, b[3] + 3);
        Float4 s, t;
        ClosestSegmentParams4(a0, a1, b0, b1, s, t);
        const Vec3x4 pa = a0 + (a1 - a0) * s, pb = b0 + (b1 - b0) * t;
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
