// The solver component.
#include "engine/rope/RopeSolverComponent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "engine/rope/RopeComponent.h"

namespace engine {

// Gets a solver from PhysicsService on first need, copies the loaded fields into it, and has the
// service destroy it with the component. Solver() runs Awake() itself, so callers may ask before
// this component has woken. LoadFields must come before that, since values loaded later do not
// reach an existing solver.
RopeSolver& RopeSolverComponent::Solver() {
    if (!solver_) Awake();
    return *solver_;
}

RopeComponent* RopeSolverComponent::ParticleActor(int particle) {
    SolverRope* r = Solver().ParticleActor(particle);
    return r ? static_cast<RopeComponent*>(r->User()) : nullptr;
}

void RopeSolverComponent::LoadFields(const Fields& f) {
    f.Get("maxDepenetrationSpeed", maxDepenetrationSpeed_);
    f.Get("contactReportDistance", contactReportDistance_);
    f.Get("collisionLayers", collisionLayers_);
}

void RopeSolverComponent::Awake() {
    // Solver() may have run this already; a second pass would create another solver and lose the
    // first pointer.
    if (solver_) return;
    solver_ = &Owner().GetRuntime().GetService<PhysicsService>().CreateSolver();
    solver_->maxDepenetrationSpeed = maxDepenetrationSpeed_;
    solver_->contactReportDistance = contactReportDistance_;
    // With no layers named, the solver keeps the mask it was created with instead of getting zero.
    if (!collisionLayers_.empty()) {
        LayerMask mask = 0;
        for (const std::string& name : collisionLayers_)
            mask |= Layers::MaskOf(Layers::NameToLayer(name));
        solver_->collisionMask = mask;
    }
}

void RopeSolverComponent::OnDestroy() {
    // The service may be gone already when the Runtime shuts down; it took the solver with it.
    if (auto* physics = PhysicsService::Find(); physics && solver_) physics->DestroySolver(solver_);
    solver_ = nullptr;
}

TW_REGISTER_COMPONENT(RopeSolverComponent)

}  // namespace engine
