// The physics world that the ropes, their handles, the sockets and the picture nodes live in, and
// its place in the frame: stepped in every physics step after the fixed-step tweens, with each
// bound scene object's transform carried to its body before the step (a snap tween moves a
// kinematic handle) and the body's pose written back after it (a dragged or hanging handle).
// Ray casts of the rope input go through the same world.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/RopeSolver.h"

namespace Game::RopeSystem::Scripts {

class RopePhysics : public engine::Service {
public:
    // The layer of the surface over which a hanging cable end is carried in picture mode.
    static constexpr int kHangLayer = 10;

    explicit RopePhysics(engine::Runtime& runtime);
    ~RopePhysics() override;

    static RopePhysics& Get() { return engine::Runtime::Current().GetService<RopePhysics>(); }
    static RopePhysics* Find() {
        return engine::Runtime::HasCurrent() ? engine::Runtime::Current().FindService<RopePhysics>()
                                             : nullptr;
    }

    engine::PhysicsWorld& World() { return world_; }
    // A solver of its own for each stage: ropes of different stages never touch.
    engine::RopeSolver& CreateSolver();
    void DestroySolver(engine::RopeSolver* solver);
    // For ropes that belong to no stage (tests, tools).
    engine::RopeSolver& DefaultSolver();

    // The body follows the object's transform while kinematic and not moved; the transform
    // follows the body after every step.
    void Bind(engine::BodyId body, engine::SceneObject& object);
    void Unbind(engine::BodyId body);

    void Step(float dt);

private:
    struct Binding {
        engine::BodyId body;
        engine::Ref<engine::SceneObject> object;
        glm::vec3 written{0.0f};  // the pose given to the transform after the last step
        glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasWritten = false;
    };

    engine::Runtime& runtime_;
    engine::PhysicsWorld world_;
    std::vector<std::unique_ptr<engine::RopeSolver>> solvers_;
    std::vector<Binding> bindings_;
    engine::Runtime::HookId hook_ = 0;
};

// A collider of the rope world that lives as long as its scene object (boards, hang surfaces).
class RopeWorldCollider : public engine::Component {
public:
    void Create(const engine::ColliderDesc& desc);
    engine::ColliderId Id() const { return _collider; }
    void OnDestroy() override;

private:
    engine::ColliderId _collider = engine::kNoId;
};

}  // namespace Game::RopeSystem::Scripts
