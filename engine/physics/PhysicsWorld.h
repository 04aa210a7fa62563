// The rigid-body world: bodies (kinematic or dynamic, gravity on or off, move-position applied
// at the next step), colliders on named layers, ray casts, and the fixed step that it shares
// with the rope solvers. It knows nothing of scene objects: the service and the components in
// this folder connect it to the frame loop; tests and benchmarks step it directly.
//
// One step of `dt` seconds is split into `substeps` equal substeps (20 by default: the rope
// solver's "small steps"). In every substep bodies move first (kinematic and moved bodies along
// the straight path to their target, dynamic bodies under gravity), then every attached
// SubstepClient (the rope solvers) runs its substep against those poses. That is what moves a
// dragged handle towards the finger target in every substep instead of once per step.
//
// Bodies do not collide with each other or with colliders; the game's bodies are handles that
// are either carried (kinematic) or hang from a rope (driven by the rope solver).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/Shapes.h"

namespace engine {

// A handle to a body or collider slot: the slot's index and the generation the slot had when the
// handle was made. Slots are reused after a destroy, so a long session does not grow the world;
// the generation is bumped on every destroy, so an id kept past its object's end (a rope
// attachment, a component) finds it gone instead of finding whoever took the slot. Bodies and
// colliders have distinct id types, so one cannot be passed for the other.
template <class Tag>
struct SlotId {
    static constexpr std::uint32_t kNoIndex = UINT32_MAX;
    std::uint32_t index = kNoIndex;
    std::uint32_t generation = 0;

    constexpr bool IsNone() const { return index == kNoIndex; }
    friend constexpr bool operator==(SlotId, SlotId) = default;
};

// "No id" for either kind: `BodyId body = kNoId;`, `if (id != kNoId)`.
struct NoId {
    template <class Tag>
    constexpr operator SlotId<Tag>() const {
        return {};
    }
    template <class Tag>
    friend constexpr bool operator==(SlotId<Tag> id, NoId) {
        return id.IsNone();
    }
};
inline constexpr NoId kNoId{};

using BodyId = SlotId<struct BodyTag>;
using ColliderId = SlotId<struct ColliderTag>;

struct BodyDesc {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    void* user = nullptr;
};

struct ColliderDesc {
    Shape shape;
    // Relative to the body when `body` is set, else the collider's world pose.
    Pose pose;
    BodyId body = kNoId;
    int layer = Layers::kDefault;
    float friction = 0.3f;
    // Ray-cast-only colliders (sockets, picture nodes) leave this off so ropes pass through them.
    bool collidesWithParticles = true;
    // Rope segments whose surface comes nearer than this to a sphere's or capsule's surface are
    // listed in each rope solver's collider report after every step (RopeSolver::
    // ColliderContacts); 0 leaves the collider out of it. Other shapes are never listed.
    float ropeReportDistance = 0.0f;
    bool enabled = true;
    void* user = nullptr;
};

struct RaycastHit {
    ColliderId collider = kNoId;
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    void* user = nullptr;
};

class PhysicsWorld;

// Something stepped together with the bodies: BeginStep once per step after the bodies took
// their targets, Substep after the bodies moved in each substep, EndStep after the last one.
class SubstepClient {
public:
    virtual ~SubstepClient() = default;
    virtual void BeginStep(float dt, int substeps) = 0;
    virtual void Substep(float h, int index) = 0;
    virtual void EndStep(float dt) = 0;
};

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kDefaultSubsteps = 20;

    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int substeps = kDefaultSubsteps;

    // --- Bodies ---
    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId id);
    bool IsBody(BodyId id) const;

    glm::vec3 Position(BodyId id) const { return BodyAt(id).position; }
    glm::quat Rotation(BodyId id) const { return BodyAt(id).rotation; }
    Pose GetPose(BodyId id) const { return {BodyAt(id).position, BodyAt(id).rotation}; }
    // Teleports: no travel, no velocity from the jump.
    void SetPose(BodyId id, const Pose& pose);
    // Applied at the next step: the body travels there over the step's substeps and reports the
    // velocity of that travel. A dynamic body moved this way follows the path for that step.
    void MovePosition(BodyId id, const glm::vec3& position);
    void MoveRotation(BodyId id, const glm::quat& rotation);
    bool HasPendingMove(BodyId id) const { return BodyAt(id).hasMove; }

    glm::vec3 Velocity(BodyId id) const { return BodyAt(id).velocity; }
    void SetVelocity(BodyId id, const glm::vec3& v) { BodyAt(id).velocity = v; }
    glm::vec3 AngularVelocity(BodyId id) const { return BodyAt(id).angularVelocity; }
    void SetAngularVelocity(BodyId id, const glm::vec3& w) { BodyAt(id).angularVelocity = w; }

    bool IsKinematic(BodyId id) const { return BodyAt(id).kinematic; }
    void SetKinematic(BodyId id, bool kinematic);
    bool UseGravity(BodyId id) const { return BodyAt(id).useGravity; }
    void SetUseGravity(BodyId id, bool on) { BodyAt(id).useGravity = on; }
    float Mass(BodyId id) const { return BodyAt(id).mass; }
    void SetMass(BodyId id, float mass);
    // The rope coupling's switch: when on, rope particles treat the body as kinematic (a rope end
    // attached to it follows it and never pulls it).
    bool KinematicForParticles(BodyId id) const { return BodyAt(id).kinematicForParticles; }
    void SetKinematicForParticles(BodyId id, bool on) { BodyAt(id).kinematicForParticles = on; }
    void* BodyUser(BodyId id) const { return BodyAt(id).user; }

    // For the rope solver: whether rope particles may push this body this step, and taking over
    // the body's translation for the step (a body hanging from a rope end moves with it).
    bool MovesFreelyThisStep(BodyId id) const;
    void SetDrivenByParticles(BodyId id, bool driven) { BodyAt(id).drivenByParticles = driven; }
    // Where the body will be at the end of the current step (its target when it follows a path).
    Pose PlannedPose(BodyId id) const {
        const Body& b = BodyAt(id);
        return b.followsPath ? Pose{b.endPosition, b.endRotation} : Pose{b.position, b.rotation};
    }
    Pose PlannedColliderPose(ColliderId id) const;
    // The fastest body this step (path speed for carried bodies), for the rope broad phase margin.
    float MaxBodySpeed() const;
    void SetPositionInStep(BodyId id, const glm::vec3& p, const glm::vec3& v) {
        BodyAt(id).position = p;
        BodyAt(id).velocity = v;
    }

    // --- Colliders ---
    ColliderId CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderId id);
    bool IsCollider(ColliderId id) const;
    const ColliderDesc& Collider(ColliderId id) const { return ColliderAt(id).desc; }
    void SetColliderEnabled(ColliderId id, bool enabled) { ColliderAt(id).desc.enabled = enabled; }
    void SetColliderLayer(ColliderId id, int layer) { ColliderAt(id).desc.layer = layer; }
    void SetColliderShape(ColliderId id, const Shape& shape) { ColliderAt(id).desc.shape = shape; }
    void SetColliderPose(ColliderId id, const Pose& pose) { ColliderAt(id).desc.pose = pose; }
    void SetColliderFriction(ColliderId id, float f) { ColliderAt(id).desc.friction = f; }
    void SetColliderBody(ColliderId id, BodyId body, bool collidesWithParticles) {
        ColliderAt(id).desc.body = body;
        ColliderAt(id).desc.collidesWithParticles = collidesWithParticles;
    }
    // The world pose now (for a collider on a body: the body's pose times the local pose).
    Pose ColliderWorldPose(ColliderId id) const;
    // The collider slots, for walks over every live collider (the rope solver's broad phase):
    // slot order, which after reuse is not creation order but is the same run after run.
    std::size_t ColliderSlotCount() const { return colliders_.size(); }
    bool ColliderSlotLive(std::size_t slot) const { return colliders_[slot].live; }
    ColliderId ColliderIdAt(std::size_t slot) const {
        return {static_cast<std::uint32_t>(slot), colliders_[slot].generation};
    }
    std::size_t BodySlotCount() const { return bodies_.size(); }

    // --- Queries ---
    // The nearest hit within `maxDistance` on the layers of `mask`. `direction` need not be unit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 LayerMask mask, RaycastHit& hit) const;
    // Every hit into the caller's buffer, nearest first; when there are more hits than room,
    // the nearest ones are kept. Returns the number written.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   LayerMask mask, std::span<RaycastHit> buffer) const;

    // --- Stepping ---
    void AddClient(SubstepClient* client);
    void RemoveClient(SubstepClient* client);
    void Step(float dt = kFixedStep);
    std::int64_t StepCount() const { return stepCount_; }

private:
    struct Body {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        float mass = 1.0f;
        bool kinematic = false;
        bool useGravity = true;
        bool kinematicForParticles = false;
        bool live = false;
        std::uint32_t generation = 0;
        // Step state.
        bool hasMove = false;
        bool hasMoveRotation = false;
        bool followsPath = false;
        bool drivenByParticles = false;
        glm::vec3 moveTarget{0.0f};
        glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 startPosition{0.0f};
        glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 endPosition{0.0f};
        glm::quat endRotation{1.0f, 0.0f, 0.0f, 0.0f};
        void* user = nullptr;
    };
    struct ColliderSlot {
        ColliderDesc desc;
        bool live = false;
        std::uint32_t generation = 0;
    };

    // The live body or collider an id names. An id of a destroyed object (or none) is a bug of
    // the caller: it throws std::logic_error in every build, as reading whoever reused the slot
    // would go on silently with the wrong object.
    Body& BodyAt(BodyId id);
    const Body& BodyAt(BodyId id) const;
    ColliderSlot& ColliderAt(ColliderId id);
    const ColliderSlot& ColliderAt(ColliderId id) const;

    std::vector<Body> bodies_;
    std::vector<ColliderSlot> colliders_;
    // Destroyed slots, taken again last-in first-out (the same order every run).
    std::vector<std::uint32_t> freeBodies_;
    std::vector<std::uint32_t> freeColliders_;
    std::vector<SubstepClient*> clients_;
    std::int64_t stepCount_ = 0;
};

}  // namespace engine
