// The rope world's step.
#include "ropes/RopePhysics.h"

#include <algorithm>

#include "engine/physics/Layers.h"

namespace Game::RopeSystem::Scripts {

// The hang layer is named only while its name is empty, so a name set earlier stays.
RopePhysics::RopePhysics(engine::Runtime& runtime) : runtime_(runtime) {
    if (engine::Layers::LayerToName(kHangLayer).empty())
        engine::Layers::SetName(kHangLayer, "PictureHang");
    // After the fixed-step tweens (order -100): a snap tween has moved its handle by then.
    hook_ = runtime_.AddHook(
        engine::Phase::FixedStep, [this] { Step(runtime_.time.fixedDeltaTime); }, 0);
}

// The hook captures this, so it is removed first. The solvers were built on world_ and go before
// it.
RopePhysics::~RopePhysics() {
    runtime_.RemoveHook(hook_);
    solvers_.clear();
}

engine::RopeSolver& RopePhysics::CreateSolver() {
    // Each solver sits behind its own pointer, so references handed out earlier stay valid when
    // the vector grows.
    solvers_.push_back(std::make_unique<engine::RopeSolver>(world_));
    return *solvers_.back();
}

engine::RopeSolver& RopePhysics::DefaultSolver() {
    if (solvers_.empty()) CreateSolver();
    return *solvers_.front();
}

// A pointer that is not in the list, null included, changes nothing.
void RopePhysics::DestroySolver(engine::RopeSolver* solver) {
    std::erase_if(solvers_, [solver](const auto& s) { return s.get() == solver; });
}

void RopePhysics::Bind(engine::BodyId body, engine::SceneObject& object) {
    bindings_.push_back({body, &object});
}

void RopePhysics::Unbind(engine::BodyId body) {
    std::erase_if(bindings_, [body](const Binding& b) { return b.body == body; });
}

void RopePhysics::Step(float dt) {
    for (const Binding& b : bindings_) {
        engine::SceneObject* o = b.object.Get();
        // A body with a pending move already has its target for this step; the transform still
        // holds the old pose and would overwrite that target.
        if (!o || !world_.IsBody(b.body) || world_.HasPendingMove(b.body)) continue;
        const glm::vec3 p = o->GetTransform().Position();
        const glm::quat q = o->GetTransform().Rotation();
        if (world_.IsKinematic(b.body)) {
            // Carried by a tween or set by code: the body travels there over the step.
            if (p != world_.Position(b.body)) world_.MovePosition(b.body, p);
            if (q != world_.Rotation(b.body)) world_.MoveRotation(b.body, q);
        } else if (b.hasWritten && (p != b.written || q != b.writtenRotation)) {
            // A free body whose transform was moved since the last step jumps there.
            world_.SetPose(b.body, {p, q});
        }
    }
    world_.Step(dt);
    for (Binding& b : bindings_) {
        engine::SceneObject* o = b.object.Get();
        if (!o || !world_.IsBody(b.body)) continue;
        o->GetTransform().SetPosition(world_.Position(b.body));
        o->GetTransform().SetRotation(world_.Rotation(b.body));
        // Read back from the transform rather than the world: the next step compares exactly, and
        // any rounding in the transform would otherwise look like an outside move and reset the
        // body.
        b.written = o->GetTransform().Position();
        b.writtenRotation = o->GetTransform().Rotation();
        b.hasWritten = true;
    }
}

void RopeWorldCollider::Create(const engine::ColliderDesc& desc) {
    _collider = RopePhysics::Get().World().CreateCollider(desc);
}

void RopeWorldCollider::OnDestroy() {
    // Find gives null where the runtime or the service is already gone, and the collider may have
    // gone before its component.
    if (auto* physics = RopePhysics::Find(); physics && physics->World().IsCollider(_collider)) {
        physics->World().DestroyCollider(_collider);
    }
    _collider = engine::kNoId;
}

}  // namespace Game::RopeSystem::Scripts
