// The padlock of a locked socket; see Padlock.h.
#include "ropes/Padlock.h"

#include <iterator>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/PlayFeedback.h"
#include "ropes/MeshPart.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTarget.h"

namespace Game::RopeSystem::Scripts {
namespace {

using engine::render::Shape;

}  // namespace

void Padlock::Lock(RopeHandleTarget& socket, RopeController& key, int colorIndex) {
    _socket = &socket;
    _key = &key;
    const glm::vec4 color = kColors[static_cast<std::size_t>(colorIndex) % std::size(kColors)];
    // Seen from the stage camera straight above: a body over the socket's lower half and the
    // shackle's arch standing out above it (up the screen), lying low enough that a rope carried
    // over it clears it.
    const glm::vec3 at = socket.GetTransform().Position();
    engine::SceneObject* padlock = engine::Runtime::Current().CreateObject("Padlock", &Owner());
    padlock->GetTransform().SetPosition(at);
    _padlock = padlock;
    _shackle = Part(*padlock, "Shackle", at + glm::vec3(0.0f, 0.08f, 0.12f),
                    glm::vec3(0.34f, 0.8f, 0.34f), Shape::Ring, {0.78f, 0.80f, 0.84f, 1.0f});
    Part(*padlock, "Body", at + glm::vec3(0.0f, 0.09f, -0.06f), glm::vec3(0.46f, 0.12f, 0.34f),
         Shape::Box, color);
    Part(*padlock, "Keyhole", at + glm::vec3(0.0f, 0.155f, -0.06f), glm::vec3(0.08f, 0.01f, 0.08f),
         Shape::Disc, {0.08f, 0.07f, 0.06f, 1.0f});
    // The key rope's plugs carry a ring of the padlock's colour, moving with them.
    RopeHandle* handles[2] = {key.Handle1(), key.Handle2()};
    for (int e = 0; e < 2; ++e) {
        if (!handles[e]) continue;
        const glm::vec3 plug = handles[e]->GetTransform().Position();
        _tags[e] = Part(handles[e]->Owner(), "KeyTag", plug + glm::vec3(0.0f, 0.02f, 0.0f),
                        glm::vec3(0.5f, 1.6f, 0.5f), Shape::Ring, color);
    }
    socket.SetClosed(true);
    _locked = true;
}

void Padlock::Update() {
    RopeController* key = _key.Get();
    if (_locked && key && key->IsCollectionStarted()) Open();
}

void Padlock::OnDestroy() {
    _opening.Kill();
}

void Padlock::Open() {
    _locked = false;
    if (RopeHandleTarget* socket = _socket.Get()) socket->SetClosed(false);
    for (auto& tag : _tags) {
        if (engine::SceneObject* t = tag.Get()) t->SetActive(false);
    }
    TalwickFeedback::PlayFeedback::Play(TalwickFeedback::PlayFeedback::Moment::LockOpened);
    engine::SceneObject* padlock = _padlock.Get();
    engine::SceneObject* shackle = _shackle.Get();
    if (!padlock || !shackle) return;
    // The shackle springs open up the screen, then the padlock shrinks away.
    _opening = engine::Tween::NewSequence();
    _opening.Append(engine::Tween::MoveZ(shackle->GetTransform(),
                                         shackle->GetTransform().Position().z + 0.12f,
                                         kOpenSeconds * 0.4f));
    _opening.Append(engine::Tween::Scale(padlock->GetTransform(), 0.0f, kOpenSeconds * 0.6f));
    engine::Ref<engine::SceneObject> gone = padlock;
    _opening.AppendCallback([gone] {
        if (engine::SceneObject* p = gone.Get()) p->SetActive(false);
    });
    _opening.Play();
}

TW_REGISTER_COMPONENT(Padlock)

}  // namespace Game::RopeSystem::Scripts
