// Carrying a rope end under the finger. In the puzzle the selected handle moves over the drag
// plane at height 1.0, never further than its rope's reach (RopeController::Reach) from its rope's
// other end, and is sent back as soon as a rope of the stage is over-stretched; at release it
// lands on a socket within the reach of the other end or goes back where it was picked up. In
// picture mode a hanging cable end is carried over the hang surface and plugged into a node of
// its colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Ray.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/GameSystemBase.h"
#include "level/PuzzleModel.h"

namespace Game::Level::Scripts {
class TanglewireLevelBehaviour;
}

namespace Game::RopeSystem::Scripts {

class RopeController;
class RopeHandle;
class RopeHandleTarget;

class RopeManager : public Talwick::GameSystemBase<RopeManager> {
public:
    static constexpr float _handleYPositionWhenSelected = 1.0f;
    // The reach of a rope without a length of its own; each rope's is RopeController::Reach.
    static constexpr float _maxRopeLength = Game::Level::kRopeReach;
    // Past the reach the plug still gives a little to the finger, stretching the rope: a third
    // of the finger's overshoot, at most 0.75. The stretching rule stops at the reach, so this is
    // where the rope's tension rises: it reddens from about 0.45 past the reach (0.75 of the
    // levels' limit of 900) and the tension check sends it back at about 0.7 (see
    // docs/physics.md for the readings).
    static constexpr float kOverdrawGain = 0.35f;
    static constexpr float kMaxOverdraw = 0.75f;
    static constexpr float _handleLerpMultiplier = 10.0f;

    // The level the manager works on: LevelManager's game-specific level (set by the level
    // manager when it creates the level).
    static inline std::function<Game::Level::Scripts::TanglewireLevelBehaviour*()> CurrentLevel;

    void LoadFields(const engine::Fields& fields) override;

    bool HasSelectedHandle() const { return _selectedHandle.Get() != nullptr; }
    RopeHandle* SelectedHandle() const { return _selectedHandle.Get(); }

    // The steps of a touch, public for the driver and the tests (a finger goes through the input
    // managers instead).
    void OnRopeHandleSelected(RopeHandle* handle);
    void OnRopeHandleMoved(glm::vec2 viewport);
    void OnTouchEnd();
    // The drop along a given ray.
    void DropAlong(const engine::Ray& ray);

    // Carries a resting handle to `target` the way a finger would: over the drag plane at the
    // drag speed, within reach of the other end, then the drop's snap. It takes a move back. No
    // touch takes a handle while it runs; an over-stretched rope sends the handle back, as a
    // drag's does. False when a handle is held or carried already.
    bool CarryTo(RopeHandle* handle, RopeHandleTarget* target);
    bool IsCarrying() const { return _carried.Get() != nullptr; }

    // A handle released over a socket that accepts it: the handle, the socket it now snaps to.
    engine::Event<RopeHandle*, RopeHandleTarget*> HandleDropped;
    // A carry ended: the handle, and whether it reached its socket (false: sent back).
    engine::Event<RopeHandle*, bool> CarryEnded;
    // A plug was touched whose rope lies under another (the puzzle's rule: only a rope on top
    // of all its crossings is carried): it shook and stayed, and the ropes over it glowed.
    engine::Event<RopeHandle*, const std::vector<RopeController*>&> HandleHeld;

protected:
    void OnInitialize() override;
    void OnShutdown() override;
    void OnUpdate() override;

private:
    std::vector<RopeController*> RopeControllers() const;
    bool IsInPictureState() const;
    bool DoCanMoveCheck() const;
    glm::vec3 InputPosToHandlePos() const;
    glm::vec3 InputPosToHandlePosForHang() const;
    // The finger's screen position: where it is now, or inside FeedFinger where it was at the
    // step's time.
    glm::vec2 PointerScreenPosition() const;
    // The finger is sampled once a frame (60 a second on most displays) and the plug moves once a
    // physics step (50 a second): taken up as it came, a step took one frame's slide or two, and
    // the plug went on at an uneven pace. So each frame's finger is kept with its time, and each
    // step moves the plug towards where the finger was at the step's start, between the samples
    // around it: a steady finger makes a steady plug. Which costs up to a step of lag.
    void RecordFinger();
    glm::vec2 FingerAt(double time) const;
    void FeedFinger(RopeHandle* handle);
    glm::vec3 StepTowards(const glm::vec3& from, const glm::vec3& to) const;
    static float ReachOf(const RopeHandle& handle);
    // `p` or, past the reach, the point at the reach towards it; with `giveToFinger`, a little
    // past the reach (the overdraw) as a finger pulls on.
    glm::vec3 WithinReach(const RopeHandle& handle, const glm::vec3& p, bool giveToFinger) const;
    void StepCarry();
    void SendBack();
    // The handle's rope, as it starts to travel: it rides over every rope of the stage until it
    // has settled after the drop.
    void TakeUp(RopeHandle& handle);
    // A rope laid down by a drop lies above every rope of its stage (the puzzle's rule).
    void LayOnTop(RopeController& rope) const;
    bool RefuseIfHeld(RopeHandle& handle);

    engine::LayerMask _hangLayer = engine::Layers::MaskOf(10);
    glm::vec3 _selectedHandleInitialPosition{0.0f};
    engine::Ref<RopeHandle> _selectedHandle;
    engine::Ref<RopeHandle> _liftedHandle;  // whose rope is drawn brighter
    void LiftHeldRope();
    // The free sockets of the stage within the held plug's reach are drawn lit, the others not.
    void LightSocketsInReach();
    std::vector<engine::Ref<RopeHandleTarget>> _litSockets;
    std::array<engine::RaycastHit, 8> _raycastHitBuffer{};
    engine::EventToken _selected = 0, _moved = 0, _ended = 0;
    engine::Ref<RopeHandle> _carried;
    engine::Ref<RopeHandleTarget> _carryTarget;
    glm::vec3 _carryStart{0.0f};
    std::uint32_t _rideRank = 0;  // the last rank given to a carried rope
    struct FingerSample {
        double time;
        glm::vec2 screen;
    };
    static constexpr std::size_t kFingerSamples = 8;  // a few frames, at any display rate
    std::vector<FingerSample> _finger;
    std::optional<glm::vec2> _fedFinger;
};

}  // namespace Game::RopeSystem::Scripts
