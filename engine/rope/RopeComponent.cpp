// The rope component: building the simulated rope from its blueprint and attachments.
#include "engine/rope/RopeComponent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/rope/RopeSolverComponent.h"

namespace engine {

// Walks the polyline once by arc length: sample k lies at total * k / (count - 1), so both ends
// are kept. Points at x = 0, 1, 4 with count 3 give a total of 4 and samples at 0, 2, 4; the
// middle one lies a third of the way along the second segment. Fewer than two points, or a count
// below two, returns the input unchanged.
std::vector<glm::vec3> ResamplePolyline(const std::vector<glm::vec3>& points, int count) {
    if (points.size() < 2 || count < 2) return points;
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        total += glm::length(points[i + 1] - points[i]);
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t seg = 0;
    float walked = 0.0f;
    for (int k = 0; k < count; ++k) {
        const float want = total * static_cast<float>(k) / static_cast<float>(count - 1);
        // The wanted distance only grows, so seg and walked carry over between samples. The bound
        // stops seg at the last segment, which keeps points[seg + 1] valid when rounding puts want
        // past the end.
        while (seg + 2 < points.size() &&
               walked + glm::length(points[seg + 1] - points[seg]) < want) {
            walked += glm::length(points[seg + 1] - points[seg]);
            ++seg;
        }
        const float len = glm::length(points[seg + 1] - points[seg]);
        // Repeated points make a zero-length segment; t = 0 avoids dividing by it.
        const float t = len > 0.0f ? glm::clamp((want - walked) / len, 0.0f, 1.0f) : 0.0f;
        out.push_back(glm::mix(points[seg], points[seg + 1], t));
    }
    return out;
}

SolverRope* RopeComponent::Rope() const {
    return solver ? rope_ : nullptr;
}

int RopeComponent::FindAttachment(const RigidBody* target) const {
    SolverRope* r = Rope();
    if (!r || !target) return -1;
    const auto& list = r->Attachments();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].body == target->Id()) return static_cast<int>(i);
    }
    return -1;
}

void RopeComponent::SetAttachmentMode(int index, AttachmentMode mode) {
    if (SolverRope* r = Rope()) r->SetAttachmentMode(index, mode);
}

void RopeComponent::LoadFields(const Fields& f) {
    f.GetRef("solver", solver);
    f.Get("points", blueprint.points);
    f.Get("particleCount", particleCount);
    f.Get("radius", blueprint.radius);
    f.Get("restLength", blueprint.restLength);
    f.Get("particleMass", blueprint.particleMass);
    f.Get("stretchCompliance", blueprint.stretchCompliance);
    f.Get("bendCompliance", blueprint.bendCompliance);
    f.Get("damping", blueprint.damping);
    f.Get("friction", blueprint.friction);
    f.Get("selfCollision", blueprint.selfCollision);
    f.Get("tearingEnabled", blueprint.tearingEnabled);
    f.Get("tensionLimit", blueprint.tensionLimit);
    // Three parallel arrays, one entry per attachment.
    std::vector<Ref<RigidBody>> targets;
    f.GetRefs("attachmentTargets", targets);
    // Without targets, attachments set from code stay as they are and the other two arrays are not
    // read.
    if (!targets.empty()) {
        std::vector<int> particles(targets.size(), 0);
        std::vector<std::string> modes(targets.size(), "Static");
        f.Get("attachmentParticles", particles);
        f.Get("attachmentModes", modes);
        if (particles.size() != targets.size()) {
            f.Fail("attachmentParticles", "one particle index per attachment target");
        }
        if (modes.size() != targets.size())
            f.Fail("attachmentModes", "one mode per attachment target");
        attachments.clear();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (modes[i] != "Static" && modes[i] != "Dynamic") {
                f.Fail("attachmentModes", "\"Static\" or \"Dynamic\"");
            }
            attachments.push_back(
                {targets[i], particles[i],
                 modes[i] == "Dynamic" ? AttachmentMode::Dynamic : AttachmentMode::Static});
        }
    }
}

void RopeComponent::Awake() {
    Build();
}

void RopeComponent::Build() {
    // A second call must not add another rope, as when Awake runs after code has already called
    // Build.
    if (rope_ || blueprint.points.size() < 2) return;
    if (!solver) solver = Owner().GetComponentInParent<RopeSolverComponent>();
    if (!solver) return;
    // Work on a copy: the blueprint keeps its authoring points in the object's frame.
    RopeDesc desc = blueprint;
    // Resampling precedes the transform, so spacing is even in the object's frame. A particleCount
    // of 0 or 1 keeps the authoring points.
    if (particleCount >= 2) desc.points = ResamplePolyline(desc.points, particleCount);
    const Transform& t = GetTransform();
    for (glm::vec3& p : desc.points) p = t.TransformPoint(p);
    desc.user = this;
    rope_ = &solver->Solver().AddRope(desc);
    for (const AttachmentSpec& a : attachments) {
        // Skipped entries get no attachment on the rope, so later ones can have a lower index
        // there than in attachments.
        if (!a.target) continue;
        // Any negative index means the last particle, counted on the built rope: with 20
        // particles, -1 becomes 19.
        const int particle = a.particle < 0 ? rope_->ParticleCount() - 1 : a.particle;
        rope_->AddAttachment(particle, a.target->EnsureBody(), a.mode);
    }
}

void RopeComponent::OnDestroy() {
    // The rope lives in the solver, so it is removed there; clearing the pointer then makes Rope()
    // return null.
    if (solver && rope_) solver->Solver().RemoveRope(*rope_);
    rope_ = nullptr;
}

TW_REGISTER_COMPONENT(RopeComponent)

}  // namespace engine
