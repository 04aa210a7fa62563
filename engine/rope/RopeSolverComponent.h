// The solver of a stage as a component: a RopeSolver of the PhysicsService (which owns and steps
// it) that lives as long as the component. Ropes (RopeComponent) below it or naming it join it. The
// stage reads its contact report through Solver().ParticleContacts, Simplices(), SimplexRange() and
// ParticleActor().
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

class RopeSolverComponent : public Component {
public:
    RopeSolver& Solver();
    // The rope component that owns a particle, or null.
    class RopeComponent* ParticleActor(int particle);

    void LoadFields(const Fields& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    RopeSolver* solver_ = nullptr;
    float maxDepenetrationSpeed_ = 1.0f;
    float contactReportDistance_ = 0.05f;
    std::vector<std::string> collisionLayers_;
};

}  // namespace engine
