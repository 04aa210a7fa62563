// A socket that crumbles once a handle has left it; see CrumblingSocket.h.
#include "ropes/CrumblingSocket.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "feedback/PlayFeedback.h"
#include "ropes/MeshPart.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTarget.h"

namespace Game::RopeSystem::Scripts {
namespace {

using engine::render::Shape;

}  // namespace

void CrumblingSocket::Make(RopeHandleTarget& socket, std::vector<RopeController*> ropes) {
    _socket = &socket;
    for (RopeController* r : ropes) _ropes.emplace_back(r);
    socket.SetRingColor(kClayColor);
    // Three dark cracks across the ring, so that a player sees from above which sockets will
    // not hold a second time.
    const glm::vec3 at = socket.GetTransform().Position();
    engine::SceneObject* cracks = engine::Runtime::Current().CreateObject("Cracks", &Owner());
    cracks->GetTransform().SetPosition(at);
    _cracks = cracks;
    constexpr float kAngles[] = {0.35f, 2.4f, 4.3f};
    for (float a : kAngles) {
        const glm::vec3 on(std::cos(a) * 0.22f, 0.05f, std::sin(a) * 0.22f);
        engine::SceneObject* crack =
            Part(*cracks, "Crack", at + on, glm::vec3(0.15f, 0.02f, 0.045f), Shape::Box,
                 {0.18f, 0.10f, 0.07f, 1.0f});
        crack->GetTransform().SetRotation(glm::angleAxis(-a, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

RopeHandle* CrumblingSocket::HandleResting() const {
    const RopeHandleTarget* socket = _socket.Get();
    if (!socket) return nullptr;
    const glm::vec3 snap = socket->SnapPosition();
    for (const engine::Ref<RopeController>& ref : _ropes) {
        RopeController* rope = ref.Get();
        if (!rope || rope->IsCollectionStarted() || rope->IsHanged()) continue;
        for (RopeHandle* h : {rope->Handle1(), rope->Handle2()}) {
            if (h && h->IsSettled() &&
                glm::length(h->GetTransform().Position() - snap) < kRestingRadius)
                return h;
        }
    }
    return nullptr;
}

void CrumblingSocket::Update() {
    if (_crumbled) return;
    // A handle has left once it rests somewhere else or its rope is being gathered up; one in
    // the hand, or sent back on its way home, has not.
    if (RopeHandle* resting = _resting.Get()) {
        RopeController* rope = resting->OwnerRope();
        const bool collected = rope && rope->IsCollectionStarted();
        const bool elsewhere = resting->IsSettled() && HandleResting() != resting;
        if (collected || elsewhere) Crumble();
        return;
    }
    if (RopeHandle* h = HandleResting()) _resting = h;
}

void CrumblingSocket::OnDestroy() {
    _crumbling.Kill();
}

void CrumblingSocket::Crumble() {
    _crumbled = true;
    RopeHandleTarget* socket = _socket.Get();
    if (!socket) return;
    socket->SetClosed(true);
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::SocketCrumbled);
    if (auto* dust = socket->SparkParticle()) {
        dust->startColor = kClayColor;
        dust->Play();
    }
    const glm::vec3 at = socket->GetTransform().Position();
    engine::SceneObject* pit = Part(Owner(), "Pit", at + glm::vec3(0.0f, 0.004f, 0.0f),
                                    glm::vec3(0.0f), Shape::Disc, kPitColor);
    _pit = pit;
    // The ring and its cracks sink and shrink into the pit, which opens under them.
    _crumbling = engine::Tween::NewSequence();
    if (engine::SceneObject* ring = socket->RingObject())
        _crumbling.Join(engine::Tween::Scale(ring->GetTransform(), 0.0f, kCrumbleSeconds));
    if (engine::SceneObject* cracks = _cracks.Get())
        _crumbling.Join(engine::Tween::Scale(cracks->GetTransform(), 0.0f, kCrumbleSeconds));
    _crumbling.Join(
        engine::Tween::Scale(pit->GetTransform(), glm::vec3(0.42f, 1.0f, 0.42f), kCrumbleSeconds));
    _crumbling.Play();
}

TW_REGISTER_COMPONENT(CrumblingSocket)

}  // namespace Game::RopeSystem::Scripts
