// The rope solver: ropes in and out, attachments, and the frame of the step (integration,
// velocities, the tension check). The constraint pass, the contacts and finding them have files
// of their own: RopeConstraints, RopeContacts, RopeColliderContacts, RopeDetection.
#include "engine/rope/RopeSolver.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <stdexcept>

namespace engine {

// --- SolverRope ---------------------------------------------------------------------------------

glm::vec3 SolverRope::ParticlePosition(int i) const {
    assert(i >= 0 && i < count_);
    return solver_->particles_.x[first_ + i];
}

glm::vec3 SolverRope::StepStartPosition(int i) const {
    assert(i >= 0 && i < count_);
    return solver_->stepFrom_[first_ + i];
}

void SolverRope::SetParticlePosition(int i, const glm::vec3& p) {
    assert(i >= 0 && i < count_);
    const RopeIndex g = first_ + i;
    solver_->particles_.x[g] = solver_->particles_.p[g] = solver_->stepFrom_[g] = p;
    solver_->particles_.v[g] = glm::vec3(0.0f);
    solver_->Wake();
}

// Each of these changes what a step would do: a sleeping solver wakes to do it.
void SolverRope::SetCollidesWithRopes(bool on) {
    if (on != collidesWithRopes_) solver_->Wake();
    collidesWithRopes_ = on;
}

void SolverRope::SetRideRank(std::uint32_t rank) {
    if (rank != rideRank_) solver_->Wake();
    rideRank_ = rank;
}

void SolverRope::SetTearingEnabled(bool on) {
    if (on != desc_.tearingEnabled) solver_->Wake();
    desc_.tearingEnabled = on;
}

void SolverRope::SetTensionLimit(float limit) {
    if (limit != desc_.tensionLimit) solver_->Wake();
    desc_.tensionLimit = limit;
}

float SolverRope::CurrentLength() const {
    float len = 0.0f;
    const auto& x = solver_->particles_.x;
    for (int i = first_; i + 1 < first_ + count_; ++i) {
        len += glm::length(x[i + 1] - x[i]);
    }
    return len;
}

float SolverRope::EffectiveRestLength() const {
    return blueprintLength_ * std::max(stretchingScale_, 0.0f);
}

void SolverRope::UpdateStretchingScale(float distance) {
    // The rule runs from 0.0005 at 0.2 to 0.8 at 3.0, the reach of a rope's handle. Past the
    // reach it stays at 0.8: followed every frame, a longer blueprint's rope would otherwise be
    // given a rest length above its current length once pulled long enough, sag longer, be
    // lengthened again, and grow without bound.
    constexpr float kReach = 0.2f + 2.8f;
    const float d = std::min(distance, kReach);
    UpdateStretchingScaleExactValue(std::abs(((d - 0.2f) / 2.8f) * 0.7995f + 0.0005f));
}

namespace {
constexpr float kScaleThatWakes = 1e-4f;
}

void SolverRope::UpdateStretchingScaleExactValue(float value) {
    // Puzzle ropes ask every frame, from their length: the first frame asleep still sees the
    // last step's hair of motion, and awake, the value follows the motion the rest count
    // watches anyway. A change of a ten-thousandth (a third of a millimetre of a rope of the
    // levels' length) is a real one.
    if (solver_->asleep_ && std::abs(value - stretchingScale_) > kScaleThatWakes) solver_->Wake();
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
    const float h = solver_->ropeStep_.h;
    return std::abs(solver_->segments_.lambda[firstSegment_ + segment]) / (h * h);
}

float SolverRope::MaxSegmentForce() const {
    float best = 0.0f;
    for (int j = 0; j < SegmentCount(); ++j) best = std::max(best, SegmentForce(j));
    return best;
}

void SolverRope::RunTensionCheck(float h) {
    const float inv = 1.0f / (h * h);
    const float limit = desc_.tensionLimit;
    const float* lambda = solver_->segments_.lambda.data() + firstSegment_;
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
    solver_->Wake();
    return static_cast<int>(attachments_.size()) - 1;
}

void SolverRope::SetAttachmentMode(int index, AttachmentMode mode) {
    attachments_.at(static_cast<std::size_t>(index)).mode = mode;
    solver_->Wake();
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
    r.index_ = static_cast<Index>(ropes_.size());
    r.first_ = ParticleCount();
    r.count_ = static_cast<Index>(desc.points.size());
    r.firstSegment_ = static_cast<Index>(segments_.rest.size());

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
    for (Index i = 0; i < r.count_; ++i) {
        const glm::vec3 p = desc.points[i];
        particles_.x.push_back(p);
        particles_.p.push_back(p);
        stepFrom_.push_back(p);
        particles_.v.emplace_back(0.0f);
        particles_.w.push_back(w);
        sim_.w0.push_back(w);
        sim_.radius.push_back(desc.radius);
        sim_.rope.push_back(r.index_);
    }
    for (Index j = 0; j + 1 < r.count_; ++j) {
        segments_.rest.push_back(r.blueprintRest_[j]);
        segments_.lambda.push_back(0.0f);
        segments_.simplices.push_back(r.first_ + j);
        segments_.simplices.push_back(r.first_ + j + 1);
    }
    chains_.scratch.Reserve(r.count_);
    chains_.dirty = true;
    RefreshRestLengths(r);
    ropes_.push_back(std::move(rope));
    Wake();
    return r;
}

void RopeSolver::RemoveRope(SolverRope& rope) {
    const auto it =
        std::find_if(ropes_.begin(), ropes_.end(), [&](const auto& r) { return r.get() == &rope; });
    if (it == ropes_.end()) return;
    Wake();
    const auto pb = static_cast<std::ptrdiff_t>(rope.first_);
    const auto pe = pb + rope.count_;
    const auto sb = static_cast<std::ptrdiff_t>(rope.firstSegment_);
    const auto se = sb + rope.count_ - 1;
    auto cut = [](auto& v, std::ptrdiff_t b, std::ptrdiff_t e) {
        v.erase(v.begin() + b, v.begin() + e);
    };
    cut(particles_.x, pb, pe);
    cut(particles_.p, pb, pe);
    cut(stepFrom_, pb, pe);
    cut(particles_.v, pb, pe);
    cut(particles_.w, pb, pe);
    cut(sim_.w0, pb, pe);
    cut(sim_.radius, pb, pe);
    cut(sim_.rope, pb, pe);
    cut(segments_.rest, sb, se);
    cut(segments_.lambda, sb, se);
    ropes_.erase(it);
    // Renumber what followed.
    segments_.simplices.clear();
    for (Index i = 0; i < static_cast<Index>(ropes_.size()); ++i) {
        SolverRope& r = *ropes_[i];
        r.index_ = i;
        if (i == 0) {
            r.first_ = 0;
            r.firstSegment_ = 0;
        } else {
            const SolverRope& prev = *ropes_[i - 1];
            r.first_ = prev.first_ + prev.count_;
            r.firstSegment_ = prev.firstSegment_ + prev.count_ - 1;
        }
        for (Index k = 0; k < r.count_; ++k) sim_.rope[r.first_ + k] = r.index_;
        for (Index j = 0; j + 1 < r.count_; ++j) {
            segments_.simplices.push_back(r.first_ + j);
            segments_.simplices.push_back(r.first_ + j + 1);
        }
    }
    chains_.dirty = true;
    // Candidate lists and the report hold indices of the old numbering.
    ropeContacts_.pairs.clear();
    ropeContacts_.batches.clear();
    ropeContacts_.ranges.clear();
    colliders_.pairs.clear();
    colliders_.batches.clear();
    colliders_.floorPairs.clear();
    colliders_.floorRanges.clear();
    contacts_.clear();
    attached_.pins.clear();
    attached_.welds.clear();
}

SolverRope* RopeSolver::ParticleActor(int particle) const {
    if (particle < 0 || particle >= ParticleCount()) return nullptr;
    return ropes_[sim_.rope[particle]].get();
}

void RopeSolver::RefreshRestLengths(SolverRope& rope) {
    const float scale = std::max(rope.stretchingScale_, 0.0f);
    for (Index j = 0; j + 1 < rope.count_; ++j) {
        segments_.rest[rope.firstSegment_ + j] = rope.blueprintRest_[j] * scale;
    }
    rope.restDirty_ = false;
    chains_.dirty = true;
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
    mix(particles_.x.data(), particles_.x.size() * sizeof(glm::vec3));
    mix(particles_.v.data(), particles_.v.size() * sizeof(glm::vec3));
    return h;
}

// --- The step -----------------------------------------------------------------------------------

void RopeSolver::SetUpAttachments() {
    std::copy(sim_.w0.begin(), sim_.w0.end(), particles_.w.begin());
    chains_.dirty = true;
    attached_.pins.clear();
    attached_.welds.clear();
    attachedPoses_.clear();
    for (const auto& rope : ropes_) {
        for (const SolverRope::Attachment& a : rope->attachments_) {
            if (world_.IsBody(a.body)) attachedPoses_.emplace_back(a.body, world_.GetPose(a.body));
        }
    }
    for (const auto& rope : ropes_) {
        const Index pinsBefore = static_cast<Index>(attached_.pins.size());
        for (const SolverRope::Attachment& a : rope->attachments_) {
            if (!world_.IsBody(a.body)) continue;
            const Index gi = rope->first_ + a.particle;
            const Index g = gi;
            const bool taken = std::any_of(attached_.welds.begin(), attached_.welds.end(),
                                           [&](const Weld& wd) { return wd.body == a.body; });
            if (a.mode == AttachmentMode::Dynamic && world_.MovesFreelyThisStep(a.body) && !taken &&
                particles_.w[g] > 0.0f) {
                // The body becomes part of the particle for this step: the chain solve then
                // sees its true mass, which is what keeps a heavy handle from stretching it.
                const float m = 1.0f / sim_.w0[g];
                const float mb = world_.Mass(a.body);
                particles_.w[g] = 1.0f / (m + mb);
                attached_.welds.push_back(
                    {gi, a.body, a.offset, mb / (m + mb), world_.UseGravity(a.body)});
                world_.SetDrivenByParticles(a.body, true);
                particles_.x[g] = world_.GetPose(a.body).TransformPoint(a.offset);
                particles_.v[g] = world_.Velocity(a.body);
            } else {
                attached_.pins.push_back({gi, a.body, a.offset});
                particles_.w[g] = 0.0f;
            }
        }
        rope->heldFloor_ = HeldChainFloor(*rope, pinsBefore);
    }
}

float RopeSolver::HeldChainFloor(const SolverRope& rope, Index firstPin) const {
    // The rope's pins in order along it.
    thread_local std::vector<std::pair<Index, glm::vec3>> along;
    along.clear();
    for (Index k = firstPin; k < attached_.pins.Count(); ++k) {
        const Pin& pin = attached_.pins[k];
        along.emplace_back(pin.particle, world_.GetPose(pin.body).TransformPoint(pin.offset));
    }
    if (along.size() < 2) return 0.0f;
    std::sort(along.begin(), along.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    float most = 0.0f;
    for (std::size_t k = 0; k + 1 < along.size(); ++k) {
        // Between two pins: the rest length, the length along the particles, and the distance.
        float rest = 0.0f, length = 0.0f;
        for (Index i = along[k].first; i < along[k + 1].first; ++i) {
            const Index p = i;
            rest += segments_.rest[rope.firstSegment_ + i - rope.first_];
            length += glm::length(particles_.x[p + 1] - particles_.x[p]);
        }
        const float apart = glm::length(along[k + 1].second - along[k].second);
        if (!(rest > 0.0f)) return 1.0f;
        const float strain = length / rest - 1.0f;
        const float straight = (apart / rest - (1.0f - kTautBand)) / kTautBand;
        most = std::max({most, std::clamp(2.0f * strain, 0.0f, 1.0f),
                         kLeastFloor * std::clamp(straight, 0.0f, 1.0f)});
    }
    return most;
}

// --- Sleep --------------------------------------------------------------------------------------

void RopeSolver::Wake() {
    asleep_ = false;
    restSteps_ = 0;
}

bool RopeSolver::SomethingMoves() const {
    for (const auto& [body, pose] : attachedPoses_) {
        if (!world_.IsBody(body)) return true;  // gone: the rope end is free now
        if (world_.HasPendingMove(body) || world_.MovesFreelyThisStep(body)) return true;
        // Where the step takes it (a carried body moves along its path in the substeps).
        const Pose now = world_.PlannedPose(body);
        if (now.position != pose.position || now.rotation != pose.rotation) return true;
    }
    for (const ColliderEntry& c : colliders_.colliders) {
        if (!world_.IsCollider(c.id)) return true;
        const Pose now = world_.PlannedColliderPose(c.id);
        if (now.position != c.now.position || now.rotation != c.now.rotation) return true;
    }
    return false;
}

void RopeSolver::CountRest() {
    bool resting = sleepEnabled && !SomethingMoves();
    const float most = kSleepSpeed * kSleepSpeed;
    for (Index i = 0; resting && i < particles_.Count(); ++i) {
        const glm::vec3 v = particles_.v[i];
        resting = glm::dot(v, v) < most;
    }
    restSteps_ = resting ? restSteps_ + 1 : 0;
    if (restSteps_ < kStepsBeforeSleep) return;
    asleep_ = true;
    std::fill(particles_.v.begin(), particles_.v.end(), glm::vec3(0.0f));
    std::copy(particles_.x.begin(), particles_.x.end(), stepFrom_.begin());
}

void RopeSolver::BeginStep(float dt, int substeps) {
    if (asleep_ && SomethingMoves()) Wake();
    if (asleep_) return;
    std::copy(particles_.x.begin(), particles_.x.end(), stepFrom_.begin());
    for (const auto& rope : ropes_) {
        if (rope->restDirty_) RefreshRestLengths(*rope);
    }
    SetUpAttachments();
    ropeStep_.h = dt / static_cast<float>(std::max(substeps, 1));
    DetectContacts(dt);
    // Nothing may outrun the broad phase's margin within the step (nor the motion limit, see
    // MeasureMargins).
    ropeStep_.speedLimit.resize(ropes_.size());
    ropeStep_.moved.assign(ropes_.size(), 0.0f);
    for (const auto& rope : ropes_) {
        const Index r = rope->index_;
        ropeStep_.speedLimit[r] = std::min(ropeStep_.motionLimit[r], ropeStep_.margin[r] / dt);
    }
}

void RopeSolver::Substep(float h, int index) {
    (void)index;
    if (asleep_) return;
    ropeStep_.h = h;
    for (ColliderEntry& c : colliders_.colliders) {
        c.prev = c.now;
        c.now = world_.ColliderWorldPose(c.id);
        c.moving = c.now.position != c.prev.position || c.now.rotation != c.prev.rotation;
        c.normal = c.now.rotation * glm::vec3(0, 1, 0);
    }
    Integrate(h);
    SolveConstraints(h);
    SolveColliderContacts(h);
    SolveRopeContacts(h);
    KeepOutOfPlanes();

    UpdateVelocities(h);
    KeepFarOutOfPlanes(h);
    for (const Weld& wd : attached_.welds) {
        const Index g = wd.particle;
        const glm::quat q = world_.Rotation(wd.body);
        world_.SetPositionInStep(wd.body, particles_.x[g] - q * wd.offset, particles_.v[g]);
    }
    for (const auto& rope : ropes_) {
        if (rope->desc_.tearingEnabled) rope->RunTensionCheck(h);
    }
}

void RopeSolver::EndStep(float dt) {
    (void)dt;
    if (!asleep_) {
        BuildReport();
        CountRest();
    }
    ParticleContacts.Raise(*this, contacts_);
}

void RopeSolver::Integrate(float h) {
    std::copy(particles_.x.begin(), particles_.x.end(), particles_.p.begin());
    const glm::vec3 dv = world_.gravity * h;
    auto* x = reinterpret_cast<float*>(particles_.x.data());
    auto* v = reinterpret_cast<float*>(particles_.v.data());
    const float* w = particles_.w.data();
    const Vec3x4 laneDv{Float4(dv.x), Float4(dv.y), Float4(dv.z)};
    const Float4 zero, one(1.0f), laneH(h);
    for (const auto& rope : ropes_) {
        const float limit = ropeStep_.speedLimit[rope->index_];
        const float keep = std::max(0.0f, 1.0f - rope->desc_.damping * h);
        const Float4 laneLimit(limit), laneLimit2(limit * limit), laneKeep(keep);
        const Index end = rope->first_ + rope->count_;
        Index i = rope->first_;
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
            glm::vec3& vi = particles_.v[i];
            glm::vec3 vn = (vi + dv) * keep;
            const float s2 = glm::dot(vn, vn);
            if (s2 > limit * limit) vn *= limit / std::sqrt(s2);
            vi = vn;
            particles_.x[i] += vn * h;
        }
    }
    for (const Weld& wd : attached_.welds) {
        if (wd.bodyGravity) continue;
        // The body's share of the welded mass falls only if the body has gravity.
        const Index g = wd.particle;
        particles_.v[g] -= dv * wd.bodyShare;
        particles_.x[g] -= dv * (wd.bodyShare * h);
    }
    for (const Pin& pin : attached_.pins) {
        particles_.x[pin.particle] = world_.GetPose(pin.body).TransformPoint(pin.offset);
    }
}

void RopeSolver::UpdateVelocities(float h) {
    auto* x = reinterpret_cast<float*>(particles_.x.data());
    const auto* p = reinterpret_cast<const float*>(particles_.p.data());
    auto* v = reinterpret_cast<float*>(particles_.v.data());
    const float invH = 1.0f / h;
    const Float4 laneInvH(invH), zero, laneUlp(kRoundingTravel);
    // A coordinate that moved by no more than its own rounding did not move: the corrections
    // of a resting rope round to a unit in the last place one way or the other, and taken as a
    // speed that rounding came back in the next substep, a step of a float that grew. A stage
    // thirty units from the origin (a unit in the last place is 2e-6 there) swayed a tenth of
    // a millimetre a frame for ever.
    for (const auto& rope : ropes_) {
        // Integration keeps to the speed limit, but the corrections after it do not (a contact
        // or a fast pin can push a particle any distance): the substep's travel is cut to the
        // limit here. A rope whose largest coordinate change stays under limit / sqrt(3) cannot
        // have a particle over it, which is nearly always, and costs nothing extra to know.
        const float limit = ropeStep_.motionLimit[rope->index_] * h;
        const Index begin = 3 * rope->first_;
        const Index end = begin + 3 * rope->count_;
        Float4 most;
        Index i = begin;
        for (; i + 4 <= end; i += 4) {
            const Float4 xi = Float4::Load(x + i);
            const Float4 d = xi - Float4::Load(p + i);
            most = Max(most, Abs(d));
            Select(Abs(d) > Abs(xi) * laneUlp, d * laneInvH, zero).Store(v + i);
        }
        float m = std::max({most.Lane(0), most.Lane(1), most.Lane(2), most.Lane(3)});
        for (; i < end; ++i) {
            const float d = x[i] - p[i];
            m = std::max(m, std::abs(d));
            v[i] = std::abs(d) > std::abs(x[i]) * kRoundingTravel ? d * invH : 0.0f;
        }
        ropeStep_.moved[rope->index_] += m * 1.7320509f;
        if (m * 1.7320509f > limit) ClampTravel(*rope, limit, invH);
    }
}

void RopeSolver::ClampTravel(const SolverRope& rope, float limit, float invH) {
    for (Index k = rope.first_; k < rope.first_ + rope.count_; ++k) {
        const Index i = k;
        // Pinned particles go where their handle takes them.
        if (particles_.w[i] == 0.0f) continue;
        const glm::vec3 d = particles_.x[i] - particles_.p[i];
        const float len2 = glm::dot(d, d);
        if (!(len2 > limit * limit)) continue;
        const glm::vec3 cut = d * (limit / std::sqrt(len2));
        particles_.x[i] = particles_.p[i] + cut;
        particles_.v[i] = cut * invH;
    }
}

}  // namespace engine
