// Bodies, colliders, ray casts and the substepped fixed step.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/FlushDenormals.h"

namespace engine {

namespace {
// Bodies and colliders sit in slot arrays addressed by index and generation, ray casts walk the
// collider slots in order, and Step advances the bodies in substeps together with the attached
// clients. MovePosition and MoveRotation only record targets; the next Step turns them into a
// start and end pose, announces the step to the clients, then in each substep moves the bodies
// before it calls the clients. SetPose acts at once instead. A stale id throws through this helper
// when it reaches BodyAt or ColliderAt, while the destroy calls ignore it.
template <class Id>
[[noreturn]] void Stale(const char* kind, Id id) {
    throw std::logic_error(std::string("PhysicsWorld: ") + kind + " id (slot " +
                           (id.IsNone() ? std::string("none") : std::to_string(id.index)) +
                           ", generation " + std::to_string(id.generation) + ") names no live " +
                           kind + " (destroyed, or never made)");
}

// Takes a slot from the free list or appends one; the slot keeps its generation.
template <class Slot>
std::uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free) {
    if (!free.empty()) {
        const std::uint32_t index = free.back();
        free.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
}
}  // namespace

// The reference points into a vector, so it must not be held across CreateBody, which may grow
// that vector.
PhysicsWorld::Body& PhysicsWorld::BodyAt(BodyId id) {
    if (!IsBody(id)) Stale("body", id);
    return bodies_[id.index];
}
const PhysicsWorld::Body& PhysicsWorld::BodyAt(BodyId id) const {
    if (!IsBody(id)) Stale("body", id);
    return bodies_[id.index];
}
PhysicsWorld::ColliderSlot& PhysicsWorld::ColliderAt(ColliderId id) {
    if (!IsCollider(id)) Stale("collider", id);
    return colliders_[id.index];
}
const PhysicsWorld::ColliderSlot& PhysicsWorld::ColliderAt(ColliderId id) const {
    if (!IsCollider(id)) Stale("collider", id);
    return colliders_[id.index];
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Body b;
    b.position = desc.position;
    b.rotation = glm::normalize(desc.rotation);
    // Zero, negative and NaN masses all fail the comparison and become 1 here, whereas SetMass
    // throws for them.
    b.mass = desc.mass > 0.0f ? desc.mass : 1.0f;
    b.kinematic = desc.kinematic;
    b.useGravity = desc.useGravity;
    b.user = desc.user;
    b.live = true;
    b.startPosition = b.endPosition = b.position;
    b.startRotation = b.endRotation = b.rotation;
    const std::uint32_t index = TakeSlot(bodies_, freeBodies_);
    // The new body starts with generation 0, so the slot's own count is copied in before the slot
    // is overwritten. For a slot destroyed once that count is 1; leaving 0 would make the
    // destroyed body's id name the new one.
    b.generation = bodies_[index].generation;
    bodies_[index] = b;
    return {index, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    if (!IsBody(id)) return;
    // Colliders on the body stay where they are, as static colliders: whoever created them
    // still owns their ids (a destroyed id could be handed to someone else).
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        if (colliders_[i].live && colliders_[i].desc.body == id) {
            // This must run while the body is still live and attached, or ColliderWorldPose would
            // return the local pose as if it were a world pose. With an unrotated body at (5,0,0)
            // and a local offset of (0,1,0), the collider stays at (5,1,0).
            colliders_[i].desc.pose = ColliderWorldPose(ColliderIdAt(i));
            colliders_[i].desc.body = kNoId;
        }
    }
    Body& b = bodies_[id.index];
    b.live = false;
    ++b.generation;
    freeBodies_.push_back(id.index);
}

bool PhysicsWorld::IsBody(BodyId id) const {
    // The index of kNoId is the largest 32-bit value, so it fails the bounds test before any slot
    // is read.
    return id.index < bodies_.size() && bodies_[id.index].live &&
           bodies_[id.index].generation == id.generation;
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Body& b = BodyAt(id);
    // Start and end are moved too, so a teleport during a step is not undone by the next substep's
    // interpolation. The stored velocity is left as it was.
    b.position = b.startPosition = b.endPosition = pose.position;
    b.rotation = b.startRotation = b.endRotation = glm::normalize(pose.rotation);
    b.hasMove = b.hasMoveRotation = false;
}

void PhysicsWorld::MovePosition(BodyId id, const glm::vec3& position) {
    Body& b = BodyAt(id);
    // A second call before the step replaces the first target; nothing is queued.
    b.hasMove = true;
    b.moveTarget = position;
}

void PhysicsWorld::MoveRotation(BodyId id, const glm::quat& rotation) {
    Body& b = BodyAt(id);
    b.hasMoveRotation = true;
    b.moveRotation = glm::normalize(rotation);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Body& b = BodyAt(id);
    // Repeating the current setting must change nothing, otherwise a second release would wipe the
    // velocity of a body already in flight.
    if (b.kinematic == kinematic) return;
    b.kinematic = kinematic;
    // A body let go starts at rest rather than with whatever its last carried path implied.
    if (!kinematic) b.velocity = glm::vec3(0.0f);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(mass > 0.0f)) throw std::invalid_argument("a body's mass must be positive");
    BodyAt(id).mass = mass;
}

bool PhysicsWorld::MovesFreelyThisStep(BodyId id) const {
    const Body& b = BodyAt(id);
    // followsPath is set only while Step runs, so this answer is meant for clients inside a step.
    return !b.kinematic && !b.kinematicForParticles && !b.followsPath;
}

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    const std::uint32_t index = TakeSlot(colliders_, freeColliders_);
    ColliderSlot& slot = colliders_[index];
    // Only the description and the live flag are replaced; the generation stays, which keeps ids
    // of the slot's earlier colliders stale.
    slot.desc = desc;
    slot.desc.pose.rotation = glm::normalize(slot.desc.pose.rotation);
    slot.live = true;
    return {index, slot.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    if (!IsCollider(id)) return;
    ColliderSlot& slot = colliders_[id.index];
    slot.live = false;
    ++slot.generation;
    freeColliders_.push_back(id.index);
}

bool PhysicsWorld::IsCollider(ColliderId id) const {
    return id.index < colliders_.size() && colliders_[id.index].live &&
           colliders_[id.index].generation == id.generation;
}

Pose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderDesc& d = ColliderAt(id).desc;
    // If the body id is stale, the stored pose is taken as a world pose instead of throwing.
    if (d.body != kNoId && IsBody(d.body)) return GetPose(d.body) * d.pose;
    return d.pose;
}

Pose PhysicsWorld::PlannedColliderPose(ColliderId id) const {
    const ColliderDesc& d = ColliderAt(id).desc;
    // During a step this gives a path-following body's end pose from BeginStep onwards, before the
    // substeps have carried it there.
    if (d.body != kNoId && IsBody(d.body)) return PlannedPose(d.body) * d.pose;
    return d.pose;
}

float PhysicsWorld::MaxBodySpeed() const {
    float best = 0.0f;
    for (const Body& b : bodies_) {
        // Only linear speed counts, so a body spinning in place adds nothing. Step sets path
        // velocities before BeginStep, so clients already see them there.
        if (b.live) best = std::max(best, glm::length(b.velocity));
    }
    return best;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask mask, RaycastHit& hit) const {
    const float len = glm::length(direction);
    // The negated tests also turn away NaN. A maxDistance of zero is accepted.
    if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return false;
    // With a unit direction, t is a world distance: direction (0,0,2) with maxDistance 5 reaches 5
    // units, not 10.
    const glm::vec3 dir = direction / len;
    bool found = false;
    float best = maxDistance;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderSlot& c = colliders_[i];
        if (!c.live || !c.desc.enabled || !Layers::Contains(mask, c.desc.layer)) continue;
        float t;
        glm::vec3 n;
        const ColliderId id = ColliderIdAt(i);
        // The best distance so far is passed as the limit, so each hit shortens the ray for the
        // colliders after it.
        if (RayShape(c.desc.shape, ColliderWorldPose(id), origin, dir, best, t, n) && t <= best) {
            // Ties go to the earlier collider, so a cast is repeatable.
            if (found && t == best) continue;
            best = t;
            found = true;
            hit = {id, t, origin + dir * t, n, c.desc.user};
        }
    }
    return found;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             LayerMask mask, std::span<RaycastHit> buffer) const {
    const float len = glm::length(direction);
    // The empty-buffer test also protects the size minus one below, which would wrap around at
    // zero.
    if (buffer.empty() || !(len > 0.0f) || !(maxDistance >= 0.0f)) return 0;
    const glm::vec3 dir = direction / len;
    std::size_t count = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderSlot& c = colliders_[i];
        if (!c.live || !c.desc.enabled || !Layers::Contains(mask, c.desc.layer)) continue;
        float t;
        glm::vec3 n;
        const ColliderId id = ColliderIdAt(i);
        if (!RayShape(c.desc.shape, ColliderWorldPose(id), origin, dir, maxDistance, t, n)) {
            continue;
        }
        const RaycastHit h{id, t, origin + dir * t, n, c.desc.user};
        // Insertion into the sorted buffer; a full buffer drops its farthest hit.
        std::size_t pos = count;
        while (pos > 0 && buffer[pos - 1].distance > t) --pos;
        // Equal distances are placed behind earlier ones, so a full buffer refuses a newcomer that
        // only ties with its farthest hit.
        if (pos >= buffer.size()) continue;
        // When the buffer is full, the shift starts at its last element and overwrites it. With
        // room for two and hits at 3 and 7, a hit at 2 moves 3 to the second place, drops 7 and
        // leaves 2, 3.
        const std::size_t last = std::min(count, buffer.size() - 1);
        for (std::size_t k = last; k > pos; --k) buffer[k] = buffer[k - 1];
        buffer[pos] = h;
        count = std::min(count + 1, buffer.size());
    }
    return static_cast<int>(count);
}

void PhysicsWorld::AddClient(SubstepClient* client) {
    // A client added twice would otherwise run twice per substep. The pointer is not owned, so a
    // client has to be removed before it is destroyed.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) {
        clients_.push_back(client);
    }
}

void PhysicsWorld::RemoveClient(SubstepClient* client) {
    // Must not be called from a client's callback, because Step is iterating over this vector
    // then.
    std::erase(clients_, client);
}

void PhysicsWorld::Step(float dt) {
    // Returning here leaves pending moves in place for the next real step and does not count a
    // step.
    if (!(dt > 0.0f)) return;
    const int n = std::max(1, substeps);
    const float h = dt / static_cast<float>(n);
    // Held in an optional so that it can be ended before the function returns.
    std::optional<FlushDenormalsScope> flush(std::in_place);

    for (Body& b : bodies_) {
        if (!b.live) continue;
        b.startPosition = b.position;
        b.startRotation = b.rotation;
        // A kinematic body without a move also follows a path, one whose ends coincide, so its
        // velocity becomes zero. If only one of position and rotation has a target, the other
        // holds still.
        b.followsPath = b.kinematic || b.hasMove || b.hasMoveRotation;
        b.endPosition = b.hasMove ? b.moveTarget : b.position;
        b.endRotation = b.hasMoveRotation ? b.moveRotation : b.rotation;
        // Cleared before any client runs, so a move requested from a callback waits for the next
        // step.
        b.hasMove = b.hasMoveRotation = false;
        // Clients have to claim a body anew in every step.
        b.drivenByParticles = false;
        if (b.followsPath) {
            b.velocity = (b.endPosition - b.startPosition) / dt;
        }
    }
    for (SubstepClient* c : clients_) c->BeginStep(dt, n);

    for (int k = 1; k <= n; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(n);
        for (Body& b : bodies_) {
            if (!b.live) continue;
            if (b.followsPath) {
                // Interpolating from the start pose avoids drift: substep 5 of 20 is at exactly a
                // quarter of the way. The last substep takes the target itself, so no rounding
                // remains.
                b.position = k == n ? b.endPosition : glm::mix(b.startPosition, b.endPosition, f);
                b.rotation = k == n ? b.endRotation : glm::slerp(b.startRotation, b.endRotation, f);
            } else if (!b.drivenByParticles) {
                // Velocity is updated before position. With dt 0.02 and 20 substeps, h is 0.001
                // and default gravity adds -0.00981 to the vertical velocity each time.
                if (b.useGravity) b.velocity += gravity * h;
                b.position += b.velocity * h;
            }
            // Bodies driven by particles still turn here, since only their translation is taken
            // over. The test for a nonzero spin prevents a division by a zero angle below.
            if (!b.followsPath && glm::dot(b.angularVelocity, b.angularVelocity) > 0.0f) {
                const glm::vec3 w = b.angularVelocity * h;
                const float angle = glm::length(w);
                b.rotation = glm::normalize(glm::angleAxis(angle, w / angle) * b.rotation);
            }
        }
        for (SubstepClient* c : clients_) c->Substep(h, k - 1);
    }
    // The step's listeners run in the caller's mode.
    flush.reset();

    for (SubstepClient* c : clients_) c->EndStep(dt);
    for (Body& b : bodies_) {
        if (!b.live) continue;
        if (b.followsPath && !b.kinematic) {
            // A dynamic body moved along a path keeps the path's velocity, as one let go mid-swing.
            b.velocity = (b.endPosition - b.startPosition) / dt;
        }
        // Between steps PlannedPose must report the current pose, not the end of a finished path.
        b.followsPath = false;
        b.drivenByParticles = false;
    }
    ++stepCount_;
}

}  // namespace engine
