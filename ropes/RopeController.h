// One rope of a level: the simulated rope, its tube mesh and its two handles. Keeps the rope's
// rest length in step with its length while the puzzle runs, colours and lights it, plays the
// collapse when the stage finds it untangled, records the collection, and turns a collected rope
// into a hanging cable for the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TubeRenderer.h"
#include "engine/rope/RopeSolver.h"
#include "engine/tween/Tween.h"
#include "level/LevelData.h"

namespace Game::RopeSystem::Scripts {

class RopeHandle;

class RopeController : public engine::Component {
public:
    // Segment compliance of puzzle ropes: stiff enough to lie taut between their handles, soft
    // enough that a rope held down by another builds up tension instead of snapping through.
    // The levels' tension limits (900) are set for this value: a rope at the full reach reads
    // about 280, so a carried handle goes back only when its rope is held down.
    static constexpr float kStretchCompliance = 4.0e-5f;
    // A rope on the board is drawn this many times as thick as it is to the physics, so that a
    // player can follow it across a phone; the physics keeps its own radius, which is what the
    // puzzle's rule of touching is measured with. Where two ropes cross the upper one rests two
    // physics radii above the lower, one drawn radius: the drawn tubes meet, and the lower is
    // drawn broken either side of the upper (TubeRenderer::gapsUnderCrossings). A cable hanging
    // from the picture goes back to the physics' radius: the picture is drawn in thin lines.
    static constexpr float kBoardDrawnThickness = 2.0f;
    static constexpr float kCollapseMoveDuration = 0.3f;
    static constexpr float kCollapseShrinkDuration = 0.2f;
    // The warning red a rope on the board turns by degrees: a rope with a plug in the hand or on
    // its way, from 70 % of the reach between its plugs to all red where a pull sends the plug
    // back (about 0.6 past the reach, docs/physics.md), and any rope from half its tension limit to
    // the limit (a rope held down by another and pulled). At a steady pull of 1.5 units a second it
    // is plainly red for over a second before the send-back.
    static constexpr float kWarnFromReach = 0.7f;
    static constexpr float kRedPastReach = 0.6f;
    static constexpr float kWarnFromTension = 0.5f;
    static constexpr glm::vec4 kWarningRed{0.92f, 0.08f, 0.06f, 1.0f};
    // 0..1: how red the rope is drawn now.
    float WarningGrade() const;
    // A cable's stretching scale in the picture. A node snap is designed to set -0.35, which is
    // taken by its magnitude, as the stretching rule takes the magnitude of its scale: the
    // solver reads a negative scale as rest length zero, which pulls the loose end up against
    // its node where it can hardly be grabbed. At 0.35 a cable of the usual 3.6 units hangs
    // about 1.3 units below its node. A cable gets this length as soon as it hangs (rather than
    // a tenth of its length until its first end lands): laid out at the length it keeps, it
    // hangs still instead of dropping and bouncing on its end.
    static constexpr float kHangingStretchingScale = 0.35f;

    // Where a collected rope is recorded: the player record (set by the player data system).
    static inline std::function<void(const std::string& ropeId)> RecordCollectedRope;

    void LoadFields(const engine::Fields& fields) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Initialize(const glm::vec4& color);
    void SetRopeBaseColor(const glm::vec4& color);
    // A board rope's own colour (a tint, a theme's): the base colour, and the colour the tension
    // colouring starts from, which otherwise is the colour the rope had before Initialize (none:
    // black) and would paint over the base colour at the next physics step.
    void SetBoardColor(const glm::vec4& color);
    void Collect();
    void Enlighten();
    void Flicker();
    // Before RestoreForHanging: the first end goes straight to where the cable will hang, in
    // that colour, so that no frame shows the rope stretched from the board to the picture.
    void HangFrom(const glm::vec3& point, const glm::vec4& color);
    void RestoreForHanging();
    void SetEmission(const glm::vec4& color);

    engine::SolverRope* Rope() const { return _rope; }
    RopeHandle* Handle1() const { return _handle1.Get(); }
    RopeHandle* Handle2() const { return _handle2.Get(); }
    const std::string& RopeId() const { return _ropeId; }
    bool IsHanged() const { return _isHanged; }
    bool IsCollectionStarted() const { return _isCollectionStarted; }
    bool IsCollectingCompleted() const { return _isCollectingCompleted; }
    const glm::vec4& BaseColor() const { return _color; }
    glm::vec4 Emission() const;
    engine::render::TubeRenderer* MeshRenderer() const { return _ropeMeshRenderer.Get(); }
    // The sparks that run along the rope as it is gathered up (none: no burst).
    void SetCollectBurst(engine::render::ParticleEffect* burst) { _collectBurst = burst; }
    const Game::Level::RopeSettings& Settings() const { return _settings; }
    // How far a carried end goes from the other end (world units): kRopeReach, or for a rope of
    // its own length that length less kReachBelowLength (RopeData::Reach). The finger's limit,
    // the warning red and the stretching rule all follow it.
    float Reach() const { return _reach; }
    void SetReach(float reach) { _reach = reach; }
    // Where it crosses another rope, the one of the higher layer lies on top (the puzzle's rule);
    // a rope laid down by a drop goes above every rope of its stage.
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // While carried, and for kRideSettleSeconds after its handles rest again, the rope rides
    // over every rope it meets (engine::SolverRope::SetRideRank): it is lifted over them and
    // never drags one along. `rank` is above every rank given before.
    static constexpr double kRideSettleSeconds = 1.5;
    void RideOver(std::uint32_t rank);
    // The ropes that hold this one down glow for a moment when it is tried.
    static constexpr float kHeldGlowSeconds = 0.6f;
    void GlowAsHolder();

    // What a designer sets, for builders that make ropes in code.
    void Configure(RopeHandle* handle1, RopeHandle* handle2, std::string ropeId,
                   const Game::Level::RopeSettings& settings, int layer,
                   engine::render::TubeRenderer* mesh);
    // Where the rope's particles start, as offsets from the straight line between its handles
    // (one per particle; see level/StartLayout.h). Without them the rope starts raised by its
    // layer in the middle.
    void SetStartOffsets(std::vector<glm::vec3> offsets) { _startOffsets = std::move(offsets); }

    engine::Event<RopeController*> Collected;
    engine::Event<RopeController*> OnConnectedToPictureView;

private:
    void ShowWarning();
    float _warningShown = 0.0f;
    void OnRopeColorUpdated(const glm::vec4& newColor);
    void EndRideOnceSettled();
    void DoOnHandle2ConnectorToPictureView();
    void BuildRope();
    void FollowLength();
    void LayOutHanging(RopeHandle& h1, RopeHandle& h2);

    engine::SolverRope* _rope = nullptr;
    engine::RopeSolver* _solver = nullptr;
    engine::Ref<RopeHandle> _handle1;
    engine::Ref<RopeHandle> _handle2;
    std::string _ropeId;
    engine::Ref<engine::render::TubeRenderer> _ropeMeshRenderer;
    engine::Ref<engine::render::ParticleEffect> _collectBurst;
    engine::Tween _enlightTween;
    engine::Tween _holderGlow;
    engine::Sequence _completionSequence;
    glm::vec4 _color{0.0f, 0.0f, 0.0f, 0.0f};
    bool _isHanged = false;
    bool _isCollectionStarted = false;
    bool _isCollectingCompleted = false;
    Game::Level::RopeSettings _settings;
    float _reach = Game::Level::kRopeReach;
    int _layer = 0;
    engine::EventToken _colorToken = 0;
    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _startOffsets;
};

}  // namespace Game::RopeSystem::Scripts
