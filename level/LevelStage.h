// One stage of a level: a tangle of ropes, the solver that moves them and the camera that frames
// them. It decides which ropes are untangled: once every handle has rested for a while, each rope
// that touched no other rope and no post in the solver's latest contact report is collected.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/rope/RopeSolver.h"

namespace Game::RopeSystem::Scripts {
class RopeController;
}

namespace Game::Level::Scripts {

using Game::RopeSystem::Scripts::RopeController;

class LevelStage : public engine::Component {
public:
    static constexpr float _recentCollisionExpireDurationInSeconds = 0.5f;
    static constexpr float kUntangleStartDelay = 2.0f;
    static constexpr float kUntangleCheckInterval = 0.25f;
    // Two ropes touch when their centre lines come nearer than the puzzle's clearance
    // (Game::Level::kTouchClearance): a reported contact's surface gap plus both radii.

    void LoadFields(const engine::Fields& fields) override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    void DoOnStageStarted();
    void EndStageIfAllRopesCollected();

    std::vector<RopeController*> Ropes() const;
    bool HaveRopesRecentlyCollided() const;
    // The solver of this stage's ropes, made on first use.
    engine::RopeSolver& Solver();
    engine::SceneObject* StageCamera() const { return _stageCamera.Get(); }
    bool RecentlyCollided(const RopeController* rope) const;

    engine::Event<> AllRopesUntangled;
    engine::Event<RopeController*> RopeCollected;

    // For tests and tools: the stage as the designer would set it.
    void SetRopes(std::vector<RopeController*> ropes);
    void SetStageCamera(engine::SceneObject* camera) { _stageCamera = camera; }
    // A post of this stage: its collider (which asks the solver for its rope report) and its
    // centre across the board, world (x, z). A rope whose segment comes within the clearance of
    // the centre, seen from above, touches it.
    void AddPost(engine::ColliderId collider, glm::vec2 centre);
    void OnParticleContacts(engine::RopeSolver& solver,
                            const std::vector<engine::ParticleContact>& contacts);

private:
    void DoUntangleCheck();
    void Subscribe();
    void UnSubscribe();
    void DoOnStageCompleted();
    void OnARopeCollected(RopeController* collectedRope);
    bool AreAllHandlesSettledAndStabilized() const;

    engine::Ref<engine::SceneObject> _stageCamera;
    std::vector<engine::Ref<RopeController>> _ropeControllers;
    engine::RopeSolver* _solver = nullptr;
    struct Post {
        engine::ColliderId collider;
        glm::vec2 centre;
    };
    std::vector<Post> _posts;
    void NotePostContacts(const engine::RopeSolver& solver);
    std::unordered_set<const RopeController*> _ropesRecentlyCollided;
    double _lastUntangleCheckTimestamp = 0.0;
    double _stageStartTimestamp = 0.0;
    double _recentCollisionTimestamp = 0.0;
    // The latest report came from the solver asleep: the reports after it, until it wakes, are
    // the same.
    bool _reportKnownAsleep = false;
    bool _untangleTestDisabled = true;
    engine::EventToken _contactToken = 0;
    std::vector<std::pair<RopeController*, engine::EventToken>> _collectedTokens;
};

}  // namespace Game::Level::Scripts
