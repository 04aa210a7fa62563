// A rope as a component: a blueprint (particle count, radius, rest length and the authoring
// points, in the object's frame) simulated by a RopeSolverComponent, with its end attachments to
// rigid bodies (handles). The simulated rope is Rope(); the tension check, stretching scale,
// current length and attachment modes are on it. Attachments keep the order in which they are
// listed, so "the first attachment whose target is this handle" is well defined.
//
// Designer fields: "solver" (path; default: the nearest RopeSolverComponent above), "points",
// "particleCount", "radius", "restLength", "particleMass", "stretchCompliance", "bendCompliance",
// "damping", "friction", "selfCollision", "tearingEnabled", "tensionLimit", and the attachments
// as three arrays of equal length: "attachmentTargets" (paths to objects with a RigidBody),
// "attachmentParticles" (indices, -1 for the last particle), "attachmentModes" ("Static" or
// "Dynamic").
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/RigidBody.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

class RopeSolverComponent;

class RopeComponent : public Component {
public:
    struct AttachmentSpec {
        Ref<RigidBody> target;
        int particle = 0;  // -1: the last particle
        AttachmentMode mode = AttachmentMode::Static;
    };

    RopeDesc blueprint;
    // When non-zero, the authoring points are resampled to this many evenly spaced particles.
    int particleCount = 0;
    Ref<RopeSolverComponent> solver;
    std::vector<AttachmentSpec> attachments;

    // Null until the rope has joined its solver (Awake) and after it is destroyed.
    SolverRope* Rope() const;
    // The index in Rope()->Attachments() of the first attachment to this body, or -1.
    int FindAttachment(const RigidBody* target) const;
    void SetAttachmentMode(int index, AttachmentMode mode);
    const std::vector<AttachmentSpec>& Attachments() const { return attachments; }

    // Joins the solver with the blueprint and attachments set so far. Awake does this for ropes
    // loaded from a template; code that adds the component sets the fields and then calls Build.
    // Does nothing once built or when there is no solver or fewer than two points.
    void Build();

    void LoadFields(const Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    SolverRope* rope_ = nullptr;
};

// Evenly spaced points along a polyline.
std::vector<glm::vec3> ResamplePolyline(const std::vector<glm::vec3>& points, int count);

}  // namespace engine
