// The rope solver: ropes as chains of particles, simulated by XPBD in small steps (one
// constraint pass per substep, about 20 substeps per 0.02 s physics step) together with the
// bodies of a PhysicsWorld.
//
// Using it:
//   PhysicsWorld world;                     // bodies, colliders, the step
//   RopeSolver solver(world);               // joins the world's step
//   SolverRope& rope = solver.AddRope(desc);          // points, radius, mass, compliances...
//   rope.AddAttachment(0, handleBody, AttachmentMode::Static);  // rope end pinned to a handle
//   solver.ParticleContacts.Subscribe(...);  // after every step: rope-rope contacts
//   world.Step(0.02f);
//
// One substep of h seconds, in order:
//   1. integrate: gravity, explicit damping, speed clamp, predicted positions; pinned ends move
//      to their handle's pose in this substep;
//   2. distance constraints of each rope solved as one system (a tridiagonal solve along the
//      chain: one pass, but exact for the chain, so a rope does not sag under its own weight or
//      a heavy handle however many particles it has);
//   3. bending (a soft pull of each particle towards the middle of its neighbours);
//   4. collisions with colliders (particles as spheres, with friction), then rope against rope
//      (segments as capsules, the correction shared by the four end particles by weight), last,
//      so that contacts are what holds at the end of every substep;
//   5. velocities from the positions; handles that hang from a rope end take the end's motion;
//   6. the tension check of ropes whose tearing switch is on.
// Contacts are found once per step (SpatialHash with the step's travel margin); the substeps
// only resolve the pairs found. After the step, ParticleContacts reports every rope-rope pair
// closer than `contactReportDistance`.
//
// Speed: the hot loops work on four things at once in the lanes of a Float4 (four ropes in the
// constraint pass, four pairs in the contacts, four particles elsewhere), each lane computing
// exactly what scalar code would. Rope-rope pairs are coloured once a step so that the four
// pairs of a batch share no particle; a pair whose gap at the start of the step is wider than
// its two ropes have moved since is skipped, and as pairs come nearest first the rest of its
// colour with it. The step runs with subnormal floats flushed to zero.
//
// Tension: the force of a segment is its constraint multiplier divided by the substep squared,
// |lambda| / h^2. Because a substep makes one pass and the chain solve is exact, in a rope at
// rest this is the physical tension in the solver's units (mass x length / s^2): a rope holding
// a handle of mass M reads M * 9.81 at its top, and an elastic rope (compliance alpha per
// segment) held stretched reads stretch / alpha. While the rope moves the reading also carries
// the particles' inertia. So tension limits are calibrated for this fixed substep count as: the
// weight, or the stretch per segment divided by the segment compliance, at which the rope should
// refuse to move, with a little headroom for motion (see
// docs/physics.md for the worked figures).
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Float4.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/SpatialHash.h"

namespace engine {

struct SegmentPairs4;

// The rope solver's one index type, for particles, segments, ropes, pairs and batches alike: the
// batches store indices in 32 bits, and the arrays are indexed with the same type they store.
using RopeIndex = std::int32_t;

// An array of the solver's state, indexed by RopeIndex (bounds asserted in debug builds).
template <class T>
class RopeColumn : public std::vector<T> {
public:
    using std::vector<T>::vector;
    T& operator[](RopeIndex i) {
        assert(i >= 0 && static_cast<std::size_t>(i) < this->size());
        return this->data()[i];
    }
    const T& operator[](RopeIndex i) const {
        assert(i >= 0 && static_cast<std::size_t>(i) < this->size());
        return this->data()[i];
    }
    RopeIndex Count() const { return static_cast<RopeIndex>(this->size()); }
};

enum class AttachmentMode {
    // The particle is fixed to the body's frame and never pulls the body.
    Static,
    // Rope and body pull on each other: a body that hangs from the particle swings with it.
    Dynamic,
};

struct RopeDesc {
    // Initial particle positions, at least two; one particle per point.
    std::vector<glm::vec3> points;
    // The blueprint's total rest length; 0 takes the length of the polyline through `points`.
    // Each segment's rest length is its share of it, in proportion to the polyline.
    float restLength = 0.0f;
    float radius = 0.05f;
    float particleMass = 0.05f;
    // Compliance (length per force) of each segment's distance constraint; 0 is inextensible.
    float stretchCompliance = 0.0f;
    // Compliance of the bending term; negative switches bending off.
    float bendCompliance = 1.0e-3f;
    // Explicit velocity damping, per second.
    float damping = 0.0f;
    float friction = 0.3f;
    bool selfCollision = true;
    bool tearingEnabled = false;
    float tensionLimit = 1.0e9f;
    void* user = nullptr;
};

// One rope-rope contact of the report: two simplices (segments), their surface distance
// (negative when overlapping) and the closest points.
struct ParticleContact {
    float distance = 0.0f;
    std::int32_t bodyA = 0;
    std::int32_t bodyB = 0;
    glm::vec3 normal{0.0f};  // from B towards A
    glm::vec3 pointA{0.0f};
    glm::vec3 pointB{0.0f};
};

// One rope-collider contact of the report: a segment of a rope and a collider that asks for the
// report (ColliderDesc::ropeReportDistance), their surface distance (negative when overlapping)
// and the closest points.
struct ColliderContact {
    float distance = 0.0f;
    std::int32_t simplex = 0;
    ColliderId collider = kNoId;
    glm::vec3 pointOnRope{0.0f};
    glm::vec3 pointOnCollider{0.0f};
};

class RopeSolver;

// A rope simulated by a RopeSolver. Its particles live in the solver's arrays; the rope keeps
// its range, its settings, its attachments and its tension state.
class SolverRope {
public:
    struct Attachment {
        int particle;  // index within the rope
        BodyId body;
        glm::vec3 offset;  // the particle's position in the body's frame
        AttachmentMode mode;
    };

    RopeSolver& Solver() const { return *solver_; }
    int ParticleCount() const { return count_; }
    int FirstParticle() const { return first_; }
    int SegmentCount() const { return count_ - 1; }
    int FirstSegment() const { return firstSegment_; }
    glm::vec3 ParticlePosition(int i) const;
    // Where the particle was when the latest step began (asleep: where it rests). Drawn a
    // fraction Time::fixedAlpha of the way from there to ParticlePosition, 50 steps a second
    // look smooth at the display's rate.
    glm::vec3 StepStartPosition(int i) const;
    // Teleports particles (level set-up): velocity zero, no travel.
    void SetParticlePosition(int i, const glm::vec3& p);
    float Radius() const { return desc_.radius; }
    void* User() const { return desc_.user; }
    // Whether the rope meets ropes at all (other ropes and itself): a rope taken off the board
    // keeps its particles but must neither push, snag nor be reported. Takes effect at the next
    // step.
    bool CollidesWithRopes() const { return collidesWithRopes_; }
    void SetCollidesWithRopes(bool on);
    // Where this rope meets a rope of a lower rank it goes over it: the contact lifts this rope
    // straight up over the other and leaves the other where it lies (no push, no friction). A
    // carried rope ranks above every other, so it never drags, hooks or pushes another one
    // along, and it comes down on top of what it crosses. Equal ranks (0 by default) meet as
    // equals. Takes effect at the next step.
    std::uint32_t RideRank() const { return rideRank_; }
    void SetRideRank(std::uint32_t rank);

    // Length measured along the particles.
    float CurrentLength() const;
    // The blueprint's rest length, and the rest length the constraints use now.
    float BlueprintRestLength() const { return blueprintLength_; }
    float EffectiveRestLength() const;

    // The multiplier of every segment's rest length. UpdateStretchingScale maps a distance
    // (the rope's current length) to |((d - 0.2) / 2.8) * 0.7995 + 0.0005|, with d at most 3.0
    // (the handle's reach; past it the scale stays 0.8, see the .cpp); the exact variant
    // takes the value as given. Both take effect at the next step. A negative scale is kept as
    // the value but the constraints use rest lengths of zero: a rope cannot be shorter than
    // nothing, and a negative rest length would fling its particles through each other.
    float StretchingScale() const { return stretchingScale_; }
    void UpdateStretchingScale(float distance);
    void UpdateStretchingScaleExactValue(float value);

    // --- Tension check (every substep while the tearing switch is on) ---
    void SetTearingEnabled(bool on);
    bool TearingEnabled() const { return desc_.tearingEnabled; }
    float TensionLimit() const { return desc_.tensionLimit; }
    void SetTensionLimit(float limit);
    // Stores the colour the tension colour starts from and where each substep's tension colour
    // goes (the rope's material); the sink may be empty.
    void InitializeTension(const glm::vec4& color, std::function<void(const glm::vec4&)> sink);
    // The colour the tension colouring starts from, from the next check on.
    void SetTensionBaseColor(const glm::vec4& color) { storedColor_ = color; }
    const glm::vec4& TensionBaseColor() const { return storedColor_; }
    bool CanMove() const { return canMove_; }
    const glm::vec4& TensionColor() const { return tensionColor_; }
    bool ChangeColorEnabled() const { return changeColorEnabled_; }
    void SetChangeColorEnabled(bool on) { changeColorEnabled_ = on; }
    Event<const glm::vec4&> ColorUpdated;
    // |lambda| / h^2 of a segment in the latest substep.
    float SegmentForce(int segment) const;
    float MaxSegmentForce() const;

    // --- Attachments, in the order they were added ---
    // The offset is taken from the particle's current position in the body's frame.
    int AddAttachment(int particle, BodyId body, AttachmentMode mode);
    const std::vector<Attachment>& Attachments() const { return attachments_; }
    void SetAttachmentMode(int index, AttachmentMode mode);

private:
    friend class RopeSolver;
    SolverRope(RopeSolver& solver, const RopeDesc& desc) : solver_(&solver), desc_(desc) {}
    void RunTensionCheck(float h);

    RopeSolver* solver_;
    RopeDesc desc_;
    RopeIndex index_ = 0;
    RopeIndex first_ = 0;  // its particles, in the solver's arrays
    RopeIndex count_ = 0;
    RopeIndex firstSegment_ = 0;
    float blueprintLength_ = 0.0f;
    float stretchingScale_ = 1.0f;
    bool restDirty_ = true;
    float heldFloor_ = 0.0f;  // see RopeSolver::HeldChainFloor
    bool canMove_ = false;
    bool collidesWithRopes_ = true;
    std::uint32_t rideRank_ = 0;
    bool changeColorEnabled_ = true;
    glm::vec4 storedColor_{0.0f};
    glm::vec4 tensionColor_{0.0f};
    std::function<void(const glm::vec4&)> colorSink_;
    std::vector<Attachment> attachments_;
    std::vector<float> blueprintRest_;  // per segment
};

class RopeSolver final : public SubstepClient {
public:
    explicit RopeSolver(PhysicsWorld& world);
    ~RopeSolver() override;
    RopeSolver(const RopeSolver&) = delete;
    RopeSolver& operator=(const RopeSolver&) = delete;

    PhysicsWorld& World() const { return world_; }

    // Throws std::invalid_argument for fewer than two points or a non-positive radius or mass.
    SolverRope& AddRope(const RopeDesc& desc);
    void RemoveRope(SolverRope& rope);
    std::span<const std::unique_ptr<SolverRope>> Ropes() const { return ropes_; }

    // --- Settings ---
    // Layers of the colliders the ropes collide with.
    LayerMask collisionMask = Layers::kAll;
    // How fast an overlap that already existed may be pushed apart (units per second), so that
    // ropes laid into each other by a designer separate instead of popping.
    float maxDepenetrationSpeed = 1.0f;
    // No particle moves faster than this (units per second), nor more than half its radius in a
    // substep; pinned particles move with their handle.
    float maxSpeed = 40.0f;
    // Rope-rope pairs closer than this (surface distance) are reported after each step.
    float contactReportDistance = 0.05f;
    // How fast a rope that rides over another (SolverRope::SetRideRank) rises over it, units/s.
    float rideSpeed = 4.0f;
    // The least travel margin of the broad phase, per step.
    float minimumMargin = 0.01f;

    // --- Sleep ---
    // Ropes at rest cost nothing: once no particle has moved faster than kSleepSpeed and no
    // attached body or collider met has moved for kStepsBeforeSleep steps in a row, the solver
    // sleeps (velocities zeroed). Asleep, a step only raises the last contact report again,
    // unchanged, until something wakes it: an attached body or a collider it met moving or
    // about to move, a rope's stretching scale, particles, attachments, collision switch or
    // tension settings changed, a rope added or removed. The solver sleeps whole: its ropes
    // meet one another, so one woken rope could push any of them.
    static constexpr float kSleepSpeed = 0.005f;  // units per second (5 mm/s)
    static constexpr int kStepsBeforeSleep = 25;  // 0.5 s of steps of 0.02 s
    bool sleepEnabled = true;
    bool IsAsleep() const { return asleep_; }
    void Wake();

    // --- Particle data (one entry per particle of every rope, rope after rope) ---
    int ParticleCount() const { return particles_.Count(); }
    std::span<const glm::vec3> Positions() const { return particles_.x; }
    std::span<const glm::vec3> Velocities() const { return particles_.v; }
    // Each particle at the start of the latest step (asleep: where it rests).
    std::span<const glm::vec3> StepStartPositions() const { return stepFrom_; }

    // --- The contact report of the latest step ---
    // Simplices are the segments: simplex s has its particles at Simplices()[start..start+size).
    std::span<const std::int32_t> Simplices() const { return segments_.simplices; }
    void SimplexRange(int simplex, int& start, int& size) const {
        start = simplex * 2;
        size = 2;
    }
    // The rope that owns a particle.
    SolverRope* ParticleActor(int particle) const;
    const std::vector<ParticleContact>& Contacts() const { return contacts_; }
    // Segments near the colliders that ask for it, as of the latest step: ready when
    // ParticleContacts is raised, and kept as it was while the solver sleeps.
    const std::vector<ColliderContact>& ColliderContacts() const { return colliderReport_; }
    // Raised after every step (also with no contacts).
    Event<RopeSolver&, const std::vector<ParticleContact>&> ParticleContacts;

    // --- Pieces of the step, public for the benchmarks ---
    // One constraint pass (chains and bending) of a substep of h seconds.
    void SolveConstraints(float h);
    // The broad phase and the candidate lists, as at the start of a step of dt seconds.
    void DetectContacts(float dt);
    std::size_t RopePairCandidates() const { return ropeContacts_.pairs.size(); }

    // A hash of every particle's position and velocity, bit for bit.
    std::uint64_t StateHash() const;

    // SubstepClient.
    void BeginStep(float dt, int substeps) override;
    void Substep(float h, int index) override;
    void EndStep(float dt) override;

private:
    friend class SolverRope;
    using Index = RopeIndex;
    template <class T>
    using Column = RopeColumn<T>;

    struct RopePair {
        Index segA, segB;
        float reach2;  // squared bound on the midpoints' distance for a possible contact
        float radiusSum;
        float friction;
        float gap;  // between the two surfaces at the start of the step
    };
    struct ColliderEntry {
        ColliderId id;
        Shape shape;
        float friction;
        Pose prev, now;
        bool moving;
        glm::vec3 normal;  // planes: the surface normal in this substep
    };
    struct ColliderPair {
        Index particle;
        Index collider;  // index into colliders_.colliders
        float friction;  // of the collider and the rope together
    };
    // The particles of one rope kept out of one plane: pairs [begin, end) of the floor pairs,
    // the least of their heights over the plane's floor at the step's start.
    struct FloorRange {
        Index rope, begin, end;
        float gap;
    };
    struct Pin {
        Index particle;
        BodyId body;
        glm::vec3 offset;
    };
    struct Weld {
        Index particle;
        BodyId body;
        glm::vec3 offset;
        float bodyShare;  // M / (m + M)
        bool bodyGravity;
    };

    void RefreshRestLengths(SolverRope& rope);
    void SetUpAttachments();
    void Integrate(float h);
    // v = (x - p) / h for every particle, no free particle faster than its rope's motion limit.
    void UpdateVelocities(float h);
    // A coordinate's rounding, relative to it: between one and two units in the last place of
    // a float (2^-23). A travel that small in a substep is taken as no speed.
    static constexpr float kRoundingTravel = 1.0f / 8388608.0f;
    void ClampTravel(const SolverRope& rope, float limit, float invH);
    // Ropes solved side by side in the lanes of a Float4.
    static constexpr int kChainLanes = 4;
    // The most a substep corrects of a segment's length (see SolveChainGroup).
    static constexpr float kMaxChainStrain = 0.5f;
    // A rope pinned at two particles and stretched (pulled straight between its pins, or taut
    // over other ropes) is asked for a length it cannot have. Without compliance that system is
    // singular for a straight rope (every straight rope is a solution of any tension) and badly
    // conditioned for a nearly straight one: one substep's linear solve throws the particles
    // across the line and back, or fights the contacts that hold the rope out, a jitter that
    // grows. How much compliance keeps it still grows with the stretch asked for: measured on
    // ropes of 8 to 61 particles pulled 1 % to 100x past their rest length, twice the strain in
    // units of (w1 + w2) h^2 per segment is stable where 1.25 times it is not, and past a strain
    // of one half (the most a substep corrects) no more is needed; a rope pulled straight but
    // hardly stretched still needs kLeastFloor. Ropes that ask for more compliance get what they
    // ask (with particles of 0.05: 4e-5 always, 2e-5 up to a strain of a quarter). A rope that is
    // not stretched hangs or lies curved, its system is regular, and it gets exactly its own
    // compliance: a floor there only makes it softer than asked, and a nearly taut hanging rope
    // then sags far too much. The least floor fades in from pins 0.98 of the rest length apart.
    static constexpr float kLeastFloor = 0.25f;
    static constexpr float kTautBand = 0.02f;
    // A rope's floor, in units of (w1 + w2) h^2, from its pins and particles at the step's start.
    float HeldChainFloor(const SolverRope& rope, Index firstPin) const;
    // Up to four ropes whose constraints are solved side by side, one per lane. The columns of
    // inverse masses and rest lengths (entry (row, lane) at [4 * row + lane]) change at most once
    // a step, so they are gathered then rather than in every substep.
    struct ChainGroup {
        const SolverRope* ropes[kChainLanes] = {};
        Index lanes = 0;
        Index rows = 0;    // segments of the longest rope
        Index common = 0;  // segments every rope of the group has
        Column<float> w, rest;
    };
    void BuildChainGroups();
    // What a substep asks of the ropes of a group, lane by lane: where each rope's particles
    // start and its last one, the rows every lane has, each rope's compliance over h^2, its
    // floor, its bending (negative: off) and its segment count.
    struct ChainLanes {
        const glm::vec3* x[kChainLanes];
        Index last[kChainLanes];
        Index common = 0;
        float alpha[kChainLanes] = {}, floor[kChainLanes] = {}, bend[kChainLanes],
              segments[kChainLanes] = {};
        // Particle `row` of every lane (past a rope's end, its last particle).
        Vec3x4 Load(Index row) const;
    };
    // One constraint pass of a group: its lanes, then the chain system's forward elimination
    // (gathering the particles into the scratch columns) and back substitution, bending, and the
    // particles and multipliers scattered back.
    void SolveChainGroup(const ChainGroup& group, float h);
    ChainLanes LanesOf(const ChainGroup& group, float h) const;
    void EliminateChains(const ChainGroup& group, const ChainLanes& lanes);
    void SubstituteChains(const ChainGroup& group);
    void BendChains(const ChainGroup& group, const ChainLanes& lanes);
    void ScatterChains(const ChainGroup& group);
    void SolveColliderContacts(float h);
    // Particle-collider pairs in batches of up to four pairs of one collider (so of four
    // different particles), in the order they were found; particles pinned for the step are
    // left out. Resting planes and spheres are solved four lanes at a time, the rest one by one.
    struct ColliderBatch {
        Index particle[kChainLanes];
        float friction[kChainLanes], radius[kChainLanes];
        Index collider;
        Index lanes;
    };
    void BuildColliderBatches();
    void SolveColliderPair(Index particle, const ColliderEntry& c, float friction, float depen);
    // After the rope contacts: no particle of a pair left deeper in a plane (the board) than
    // the slop.
    void KeepOutOfPlanes();
    // After the velocities: the same for the particles only kept out of planes, those of a rope
    // only once it may have moved as far as they stood above the plane.
    void KeepFarOutOfPlanes(float h);
    void SolveRopeContacts(float h);
    // The two passes of SolveRopeContacts over a range of batches that share no particle: the
    // geometry of each pair (up to the first batch out of reach, whose index it returns), then
    // the corrections.
    Index MeasureContacts(Index begin, Index end, float reachable);
    void CorrectContacts(Index begin, Index end, float h);
    // Rope-rope pairs in batches of four that share no particle, solved side by side. The pairs
    // are coloured once a step (each takes the first colour none of its particles has yet) and
    // each colour is cut into batches; a pair that finds no colour is a batch of its own.
    struct ContactBatch {
        Index a[kChainLanes], b[kChainLanes];  // the first particle of each segment
        float reach2[kChainLanes], radiusSum[kChainLanes], friction[kChainLanes];
        float wa0[kChainLanes], wa1[kChainLanes], wb0[kChainLanes], wb1[kChainLanes];
        float gap[kChainLanes];
        // +1 where segment a's rope rides over b's, -1 the other way, 0 between equals.
        float ride[kChainLanes];
        bool anyRide;
        float nearest;  // no pair of this batch or a later one of its colour has a smaller gap
        Index ropeA[kChainLanes], ropeB[kChainLanes];
        Index lanes;
    };
    // What the first pass over a colour hands to the second, per batch.
    struct ContactGeometry {
        Float4 s, t;  // the closest points' parameters on the two segments
        Vec3x4 n;
        Float4 pen, wsum, active;
    };
    void BuildContactBatches();
    // The pieces of BuildContactBatches: the pairs' gap bands and the pairs in band order (it
    // returns the width of a band), their colours and colour order, and the batches and ranges.
    float OrderPairsByGap();
    void ColourPairs();
    void CutBatches(float band);
    ContactBatch MakeBatch(Index first, Index lanes, float band) const;
    // How far each rope's particles may have moved since the start of the step (at most), for
    // the pairs that cannot touch yet.
    void MeasureTravel();
    // Pairs k to k + lanes - 1 of a list of segment pairs, the last repeated to fill four lanes.
    template <class Pair>
    SegmentPairs4 GatherPairs(const float* points, const Column<Pair>& pairs, Index k,
                              Index lanes) const;
    void MeasureMargins(float dt);
    // Rope-rope pairs of a step: the segment boxes and chunks into the broad phase, how many
    // neighbours along each rope never count, the candidate pairs whose boxes overlap, and of
    // those the pairs that can come within reach during the step.
    void FindRopePairs();
    void BuildSegmentBoxes();
    void MeasureSelfContactSkips();
    void GatherCandidates();
    void KeepReachablePairs();
    void FindColliderPairs(float dt);
    void BuildReport();
    // Sleep: whether anything that would move the ropes has changed since they fell asleep; and,
    // after an awake step, whether they rested through it.
    bool SomethingMoves() const;
    void CountRest();

    // --- The solver's state ---
    //
    // Grouped by who reads it and how often, the way a rigid-body solver keeps the state its
    // iterations touch apart from what describes its bodies: the particle state is written by
    // every piece of every substep, and is all that a substep streams through; what a particle
    // is (its own mass, radius, rope) is read when a step is set up and contacts are found;
    // segments are read by the chain solve and the tension check; the rest is built once a step
    // (broad phase, pairs and their batches, collider pairs, attachments) and only read by the
    // substeps. Everything is an array over one index type, rope after rope.

    // Every substep reads and writes these, for every particle of every rope. Whole arrays of
    // glm::vec3 rather than one per axis: integration, the velocity update and the travel measure
    // stream x and p as flat runs of floats four at a time, the chain solve loads a rope's run of
    // x 16 bytes a particle, and the contacts gather the two particles of a segment from one
    // place. w is the inverse mass of this step: the particle's own, 0 while pinned, less while
    // a body is welded to it.
    struct ParticleState {
        Column<glm::vec3> x;  // now
        Column<glm::vec3> p;  // at the start of the substep
        Column<glm::vec3> v;
        Column<float> w;
        Index Count() const { return x.Count(); }
    };
    // What each particle is, fixed when its rope is added.
    struct ParticleSim {
        Column<float> w0;  // its own inverse mass
        Column<float> radius;
        Column<Index> rope;
    };
    // Segments of every rope (segment j of a rope joins its particles j and j + 1): the rest
    // lengths the constraints use now, each one's multiplier of the latest substep (the tension
    // check reads it), and each as a simplex of the contact report, its two particles.
    struct SegmentState {
        Column<float> rest, lambda;
        Column<Index> simplices;
        Index Count() const { return rest.Count(); }
        // The first particle of a segment (the second is the next one).
        Index First(Index segment) const { return simplices[2 * segment]; }
    };
    // Per rope, for one step: how far its particles may travel (the broad phase's margin), the
    // speed integration keeps to (within that margin), the speed no correction may exceed, how
    // far its particles have moved since the pairs were found (measured before the rope
    // contacts, and at most, from each substep's velocities), and how many neighbouring
    // segments along it never count as contacts.
    struct RopeStep {
        Column<float> margin, speedLimit, motionLimit, travel, moved;
        Column<Index> skip;
        float widestMargin = 0.0f;
        float h = 0.001f;  // the latest substep
    };
    // The broad phase of a step. Each segment gets a box grown by its rope's radius and margin;
    // kChunk consecutive segments of one rope go into the hash as one chunk (four times fewer
    // items), and each chunk keeps its segments' boxes side by side per axis (empty past its last
    // segment) so that a chunk pair compares one segment against four at once.
    static constexpr int kChunk = 4;
    struct Candidate {
        Index segA, segB;
    };
    struct BroadPhase {
        Column<Aabb> segmentBoxes;
        Column<float> segmentHalf;  // half of each segment's length
        Column<Aabb> chunkBoxes;
        Column<Index> chunkFirst, chunkSize;   // segments of each chunk
        Column<float> chunkLo[3], chunkHi[3];  // per axis, kChunk lanes per chunk
        SpatialHash hash;
        Column<Candidate> candidates;  // segment pairs whose boxes overlap
    };
    // Rope against rope: the pairs found at the step's start, the positions their gaps hold for,
    // their batches and the ranges of batches that share no particle ([ranges[r], ranges[r+1])),
    // and what the first pass over a range hands to the second.
    struct RopeContactSet {
        Column<RopePair> pairs;
        Column<glm::vec3> stepStart;
        Column<ContactBatch> batches;
        Column<Index> ranges;
        Column<ContactGeometry> geometry;
    };
    // The colouring of the pairs (see BuildContactBatches): the colours each particle has taken,
    // each pair's gap band and colour, the pairs in gap order and in colour order, and where each
    // colour starts in that order.
    struct Colouring {
        Column<std::uint32_t> particleColors;
        Column<Index> pairBand, byGap, pairColor, colorStart, colorOrder;
    };
    // Particles against colliders: the colliders met this step, the pairs, their batches, the
    // particles only kept out of planes (too far to meet one at their own speed, near enough
    // to be pushed onto it) by rope and plane, and which collider last took each particle (so
    // that a particle is paired once per collider).
    struct ColliderContactSet {
        Column<ColliderEntry> colliders;
        Column<ColliderPair> pairs;
        Column<ColliderBatch> batches;
        Column<ColliderPair> floorPairs;
        Column<FloorRange> floorRanges;
        Column<Index> stamp;
    };
    // Scratch of the constraint pass, in the same columns as a ChainGroup's, row j being
    // particle j or segment j of each rope of a group; sized to the longest rope.
    struct ChainScratch {
        Column<float> x, y, z;                     // particles
        Column<float> nx, ny, nz, cp, dp, lambda;  // segments
        void Reserve(int particles);
        Vec3x4 Position(Index row) const;
        void SetPosition(Index row, const Vec3x4& p);
    };
    struct ChainState {
        Column<ChainGroup> groups;
        bool dirty = true;
        ChainScratch scratch;
    };
    struct StepAttachments {
        Column<Pin> pins;
        Column<Weld> welds;
    };

    PhysicsWorld& world_;
    std::vector<std::unique_ptr<SolverRope>> ropes_;
    ParticleState particles_;
    ParticleSim sim_;
    SegmentState segments_;
    RopeStep ropeStep_;
    ChainState chains_;
    StepAttachments attached_;
    BroadPhase broad_;
    RopeContactSet ropeContacts_;
    Colouring colouring_;
    ColliderContactSet colliders_;
    std::vector<ColliderContact> colliderReport_;
    void BuildColliderReport();
    std::vector<ParticleContact> contacts_;  // the report
    // Sleep: asleep or not, steps rested in a row, and the poses the bodies the ropes are
    // attached to had at the start of the latest awake step (what wakes the solver is a change).
    bool asleep_ = false;
    int restSteps_ = 0;
    std::vector<std::pair<BodyId, Pose>> attachedPoses_;
    // The particles at the start of the latest step, for drawing between steps.
    Column<glm::vec3> stepFrom_;
};

}  // namespace engine
