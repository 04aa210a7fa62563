// Rope controllers.
#include "ropes/RopeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsService.h"
#include "engine/render/Material.h"
#include "feedback/PlayFeedback.h"
#include "level/LevelStage.h"
#include "level/PuzzleModel.h"
#include "ropes/RopeHandle.h"

namespace Game::RopeSystem::Scripts {

// Takes one rope from the board, through its collapse, to a cable hanging in the picture. Awake
// picks the solver, BuildRope adds the simulated rope once both handles are there, and LateUpdate
// copies its particles into the tube mesh. Collect plays the collapse and raises Collected;
// HangFrom and then RestoreForHanging lay the rope out again. The solver holds the rope and _rope
// only points to it, so it is null until built and after OnDestroy, and the methods check for
// that.
void RopeController::LoadFields(const engine::Fields& fields) {
    fields.GetRef("Handle1", _handle1);
    fields.GetRef("Handle2", _handle2);
    fields.Get("RopeId", _ropeId);
    fields.GetRef("_ropeMeshRenderer", _ropeMeshRenderer);
    fields.Get("length", _settings.length);
    fields.Get("particles", _settings.particles);
    fields.Get("tensionLimit", _settings.tensionLimit);
    fields.Get("tearing", _settings.tearing);
    fields.Get("radius", _settings.radius);
    fields.Get("layer", _layer);
}

void RopeController::Configure(RopeHandle* handle1, RopeHandle* handle2, std::string ropeId,
                               const Game::Level::RopeSettings& settings, int layer,
                               engine::render::TubeRenderer* mesh) {
    _handle1 = handle1;
    _handle2 = handle2;
    _ropeId = std::move(ropeId);
    _settings = settings;
    _layer = layer;
    _ropeMeshRenderer = mesh;
    if (mesh) {
        mesh->radius = settings.radius * kBoardDrawnThickness;
        mesh->gapsUnderCrossings = true;
    }
}

void RopeController::Awake() {
    auto* stage = Owner().GetComponentInParent<Game::Level::Scripts::LevelStage>();
    // Ropes under one stage share that stage's solver; a rope outside any stage goes to the
    // default one.
    _solver = stage ? &stage->Solver() : &engine::PhysicsService::Get().DefaultSolver();
}

void RopeController::BuildRope() {
    if (_rope || !_solver) return;
    RopeHandle* h1 = _handle1.Get();
    RopeHandle* h2 = _handle2.Get();
    if (!h1 || !h2) return;
    const glm::vec3 a = h1->GetTransform().Position();
    const glm::vec3 b = h2->GetTransform().Position();
    engine::RopeDesc desc;
    const int n = std::max(4, _settings.particles);
    // Laid straight between the handles and bent as the stage's layout says, or else raised by
    // its layer in the middle, so that where ropes cross the upper one settles on top.
    const bool laidOut = static_cast<int>(_startOffsets.size()) == n;
    const float lift = 0.16f * static_cast<float>(_layer + 1);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float bump = std::min(1.0f, 3.0f * std::sin(3.14159265f * t));
        const glm::vec3 offset = laidOut ? _startOffsets[static_cast<std::size_t>(i)]
                                         : glm::vec3(0.0f, lift * bump, 0.0f);
        desc.points.push_back(glm::mix(a, b, t) + offset);
    }
    desc.restLength = _settings.length;
    desc.radius = _settings.radius;
    desc.stretchCompliance = kStretchCompliance;
    desc.tearingEnabled = _settings.tearing;
    desc.tensionLimit = _settings.tensionLimit;
    desc.damping = 2.0f;
    desc.user = this;
    _rope = &_solver->AddRope(desc);
    _rope->AddAttachment(0, h1->Body(), engine::AttachmentMode::Static);
    _rope->AddAttachment(n - 1, h2->Body(), engine::AttachmentMode::Static);
    FollowLength();
    EndRideOnceSettled();
}

void RopeController::RideOver(std::uint32_t rank) {
    if (_rope) _rope->SetRideRank(rank);
}

void RopeController::EndRideOnceSettled() {
    // Once it has come down on top of what it crosses, it meets the others as an equal again.
    if (_rope->RideRank() == 0) return;
    RopeHandle* h1 = _handle1.Get();
    RopeHandle* h2 = _handle2.Get();
    if (!h1 || !h2 || !h1->IsSettled() || !h2->IsSettled()) return;
    const double since = std::max(h1->SettleTimestamp(), h2->SettleTimestamp());
    if (engine::GameTime().time - since > kRideSettleSeconds) _rope->SetRideRank(0);
}

void RopeController::Initialize(const glm::vec4& color) {
    BuildRope();
    if (_rope) {
        engine::Ref<engine::render::TubeRenderer> mesh = _ropeMeshRenderer;
        // The callback captures the mesh reference instead of the controller and looks it up on
        // each call, so a missing mesh or material is skipped.
        _rope->InitializeTension(_color, [mesh](const glm::vec4& c) {
            if (auto* r = mesh.Get(); r && r->GetMaterial(0)) r->GetMaterial(0)->SetColor(c);
        });
    }
    SetRopeBaseColor(color);
    if (auto* h = Handle1()) h->Initialize(*this);
    if (auto* h = Handle2()) h->Initialize(*this);
    if (_rope) {
        // Dropping the earlier token first keeps a repeated Initialize from leaving two
        // subscriptions.
        _rope->ColorUpdated.Unsubscribe(_colorToken);
        _colorToken =
            _rope->ColorUpdated.Subscribe([this](const glm::vec4& c) { OnRopeColorUpdated(c); });
    }
}

void RopeController::SetRopeBaseColor(const glm::vec4& color) {
    _color = color;
    if (auto* r = _ropeMeshRenderer.Get(); r && r->GetMaterial(0)) {
        r->GetMaterial(0)->SetColor(engine::render::Material::kBaseColor, color);
    }
}

void RopeController::SetBoardColor(const glm::vec4& color) {
    SetRopeBaseColor(color);
    if (_rope) _rope->SetTensionBaseColor(color);
}

// Passes the colour to the handles only; the mesh gets its own through the callback given to
// InitializeTension.
void RopeController::OnRopeColorUpdated(const glm::vec4& newColor) {
    if (auto* h = Handle1()) h->SetRopePartColor(newColor);
    if (auto* h = Handle2()) h->SetRopePartColor(newColor);
}

void RopeController::Update() {
    BuildRope();
    if (_isHanged || !_rope) return;
    FollowLength();
}

void RopeController::FollowLength() {
    // The solver's stretching rule is made for the ropes of 3.6 that reach 3.0. A rope of
    // another length is given the rest length a rope of 3.6 would have at the same distance
    // between its plugs, up to its own reach: it lies as taut and pulls as hard at every
    // distance, and past its reach its tension rises as that rope's does past 3.0.
    const float standard = Game::Level::RopeSettings{}.length;
    const float blueprint = _rope->BlueprintRestLength();
    if (_reach == Game::Level::kRopeReach && blueprint == standard) {
        _rope->UpdateStretchingScale(_rope->CurrentLength());
        return;
    }
    const float d = std::min(_rope->CurrentLength(), _reach);
    const float asStandard = std::abs(((d - 0.2f) / 2.8f) * 0.7995f + 0.0005f);
    _rope->UpdateStretchingScaleExactValue(asStandard * standard / std::max(blueprint, 1e-3f));
}

float RopeController::WarningGrade() const {
    if (!_rope || _isHanged || _isCollectionStarted || !_rope->TearingEnabled()) return 0.0f;
    float grade = 0.0f;
    // A plug in the hand or on its way (its snap, a send-back, an undo's carry): the rope's
    // reach between its plugs. Resting plugs are within reach by the rules, warned of nothing.
    RopeHandle* h1 = Handle1();
    RopeHandle* h2 = Handle2();
    if (h1 && h2 && (!h1->IsSettled() || !h2->IsSettled())) {
        const float apart =
            glm::length(h1->GetTransform().Position() - h2->GetTransform().Position());
        const float from = kWarnFromReach * _reach;
        const float to = _reach + kRedPastReach;
        grade = glm::clamp((apart - from) / (to - from), 0.0f, 1.0f);
    }
    const float limit = _rope->TensionLimit();
    if (limit > 0.0f) {
        const float strain = _rope->MaxSegmentForce() / limit;
        grade = std::max(
            grade, glm::clamp((strain - kWarnFromTension) / (1.0f - kWarnFromTension), 0.0f, 1.0f));
    }
    return grade;
}

void RopeController::ShowWarning() {
    // Drawn over the tension colour the solver gives the material each substep: graded, from
    // the rope's own colour.
    const float grade = WarningGrade();
    if (grade <= 0.0f && _warningShown <= 0.0f) return;
    _warningShown = grade;
    const glm::vec4 color = glm::mix(_rope->TensionBaseColor(), kWarningRed, grade);
    if (auto* r = _ropeMeshRenderer.Get(); r && r->GetMaterial(0))
        r->GetMaterial(0)->SetColor(color);
    OnRopeColorUpdated(color);
}

void RopeController::GlowAsHolder() {
    auto* tube = _ropeMeshRenderer.Get();
    if (!tube) return;
    _holderGlow.Kill();
    engine::Ref<engine::render::TubeRenderer> ref(tube);
    tube->lift = 1.0f;
    _holderGlow = engine::Tween::Value(1.0f, 0.0f, kHeldGlowSeconds,
                                       [ref](float v) {
                                           if (auto* t = ref.Get()) t->lift = v;
                                       })
                      .SetEase(engine::Ease::InQuad)
                      .SetLink(*this);
}

void RopeController::LateUpdate() {
    if (!_rope) return;
    ShowWarning();
    auto* mesh = _ropeMeshRenderer.Get();
    if (!mesh) return;
    // Drawn between the physics steps' last two states, as its plugs are (RopeHandle).
    const float alpha = engine::GameTime().fixedAlpha;
    _points.resize(static_cast<std::size_t>(_rope->ParticleCount()));
    for (int i = 0; i < _rope->ParticleCount(); ++i)
        _points[static_cast<std::size_t>(i)] =
            glm::mix(_rope->StepStartPosition(i), _rope->ParticlePosition(i), alpha);
    mesh->SetPoints(_points);
}

void RopeController::OnDestroy() {
    _enlightTween.Kill();
    _holderGlow.Kill();
    _completionSequence.Kill();
    if (_rope && _solver && engine::PhysicsService::Find()) {
        _rope->ColorUpdated.Unsubscribe(_colorToken);
        _solver->RemoveRope(*_rope);
    }
    _rope = nullptr;
}

void RopeController::Collect() {
    _isCollectionStarted = true;
    // The collapse folds the rope onto itself along the board, hidden: left among the other
    // ropes it would snag on them, keep them "touching" in the contact report and, over-stretched,
    // send back every drag of the stage.
    if (_rope) _rope->SetCollidesWithRopes(false);
    TalwickFeedback::PlayFeedback::PlayRopeCollected();
    if (auto* burst = _collectBurst.Get(); burst && _rope) {
        _points.resize(static_cast<std::size_t>(_rope->ParticleCount()));
        for (int i = 0; i < _rope->ParticleCount(); ++i)
            _points[static_cast<std::size_t>(i)] = _rope->ParticlePosition(i);
        const auto* mesh = _ropeMeshRenderer.Get();
        burst->PlayAlong(_points, (mesh ? mesh->radius : _settings.radius) + 0.04f);
    }
    if (RecordCollectedRope) RecordCollectedRope(_ropeId);
    _completionSequence.Kill();
    RopeHandle* h1 = Handle1();
    RopeHandle* h2 = Handle2();
    if (!h1 || !h2) return;
    engine::Ref<engine::render::TubeRenderer> mesh = _ropeMeshRenderer;
    _completionSequence = engine::Tween::NewSequence();
    _completionSequence
        .Append(engine::Tween::Move(h1->GetTransform(), h2->GetTransform().Position(),
                                    kCollapseMoveDuration)
                    .OnComplete([mesh] {
                        if (auto* r = mesh.Get()) r->SetEnabled(false);
                    }))
        .Append(engine::Tween::Scale(h1->GetTransform(), glm::vec3(0.0f), kCollapseShrinkDuration)
                    .SetEase(engine::Ease::Linear))
        .Join(engine::Tween::Scale(h2->GetTransform(), glm::vec3(0.0f), kCollapseShrinkDuration)
                  .SetEase(engine::Ease::Linear))
        .OnComplete([this] {
            _isCollectingCompleted = true;
            Collected.Raise(this);
        })
        .SetLink(*this);
}

void RopeController::SetEmission(const glm::vec4& color) {
    if (auto* r = _ropeMeshRenderer.Get(); r && r->GetMaterial(0)) {
        r->GetMaterial(0)->EnableKeyword(engine::render::Material::kEmissionKeyword);
        r->GetMaterial(0)->SetColor(engine::render::Material::kEmissionColor, color);
    }
}

glm::vec4 RopeController::Emission() const {
    if (auto* r = _ropeMeshRenderer.Get(); r && r->GetMaterial(0)) {
        return r->GetMaterial(0)->GetColor(engine::render::Material::kEmissionColor);
    }
    // Alpha 0 here differs from the unlit state set by Enlighten and Flicker, which is black with
    // alpha 1.
    return glm::vec4(0.0f);
}

// Fades from black to the base colour in one second and stays lit. It shares _enlightTween with
// Flicker, so starting either stops the other and the two do not fight over the emission. The
// colour is read at each step: a red of 0.56 gives 0.28 halfway.
void RopeController::Enlighten() {
    _enlightTween.Kill();
    SetEmission({0, 0, 0, 1});
    _enlightTween =
        engine::Tween::Value(0.0f, 1.0f, 1.0f,
                             [this](float x) {
                                 SetEmission({_color.r * x, _color.g * x, _color.b * x, 1.0f});
                             })
            .SetEase(engine::Ease::Linear)
            .SetLink(*this);
}

void RopeController::Flicker() {
    _enlightTween.Kill();
    SetEmission({0, 0, 0, 1});
    const float duration = engine::Runtime::Current().random.Range(0.05f, 0.15f);
    // A flash of the cable's full colour: at a 255th of it, as colours in 0..255 would have it,
    // a flicker in the dark is invisible.
    _enlightTween =
        engine::Tween::Value(0.0f, 1.0f, duration,
                             [this](float x) {
                                 SetEmission({_color.r * x, _color.g * x, _color.b * x, 1.0f});
                             })
            .SetEase(engine::Ease::Linear)
            .OnComplete([this] {
                // Goes dark again at the end, where Enlighten stays lit.
                SetEmission({0, 0, 0, 1});
            })
            .SetLink(*this);
}

void RopeController::HangFrom(const glm::vec3& point, const glm::vec4& color) {
    // Only the first end moves now; LayOutHanging later takes its position as the top of the
    // cable.
    if (auto* h1 = Handle1()) h1->PlaceAt(point);
    // Also replaces the last tension colour the rope's material was given on the board.
    SetRopeBaseColor(color);
}

void RopeController::RestoreForHanging() {
    if (_rope) _rope->SetChangeColorEnabled(false);
    RopeHandle* h1 = Handle1();
    RopeHandle* h2 = Handle2();
    if (h2) h2->GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (_rope) _rope->SetTearingEnabled(false);
    // Hanging cables meet each other again, as before the collapse.
    if (_rope) _rope->SetCollidesWithRopes(true);
    _isHanged = true;
    if (_rope) _rope->UpdateStretchingScaleExactValue(kHangingStretchingScale);
    if (h2) {
        h2->DismantleAsDynamic();
        if (h1) LayOutHanging(*h1, *h2);
        h2->OnConnectedToPictureView.Subscribe(this,
                                               &RopeController::DoOnHandle2ConnectorToPictureView);
    }
    // Shown only once it hangs where it is drawn, as thin as it is; upright, it has itself above
    // itself all along, which is no crossing.
    if (auto* r = _ropeMeshRenderer.Get()) {
        r->radius = _settings.radius;
        r->gapsUnderCrossings = false;
        r->SetEnabled(true);
    }
}

void RopeController::LayOutHanging(RopeHandle& h1, RopeHandle& h2) {
    // The loose end goes its rest length straight below the first and the particles in a line
    // between them, at rest: left where the collapse put them, the rope would be yanked across
    // the scene in one step and could fling its loose end away.
    const glm::vec3 top = h1.GetTransform().Position();
    // A rope of 3.6 units at scale 0.35 drops about 1.3. The floor of 0.05 keeps the two ends
    // apart, and 2 units serve when there is no simulated rope.
    const float drop = _rope ? std::max(_rope->EffectiveRestLength(), 0.05f) : 2.0f;
    const glm::vec3 bottom = top + glm::vec3(0.0f, -drop, 0.0f);
    h2.PlaceAt(bottom);
    if (!_rope) return;
    const int n = _rope->ParticleCount();
    for (int i = 0; i < n; ++i) {
        // Runs from 0 at the top to 1 at the loose end; a single particle would stay at the top
        // rather than divide by zero.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        _rope->SetParticlePosition(i, glm::mix(top, bottom, t));
    }
    _points.clear();
    // Called directly so that the mesh has the new points before RestoreForHanging shows it;
    // otherwise the collapsed shape could appear for a frame.
    LateUpdate();
}

// Passes the handle's event on with this controller as its argument, so that listeners learn which
// rope was connected.
void RopeController::DoOnHandle2ConnectorToPictureView() {
    OnConnectedToPictureView.Raise(this);
}

TW_REGISTER_COMPONENT(RopeController)

}  // namespace Game::RopeSystem::Scripts
