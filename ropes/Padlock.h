// A padlock on a board socket: the socket takes no handle (a drop on it is sent back like any
// refused move) until the lock's key rope starts its collection; then the shackle springs up,
// the padlock shrinks away with the LockOpened sound, and the socket is open for good. The key
// rope's two plugs carry a tag in the padlock's colour, so a player sees which rope opens it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Game::RopeSystem::Scripts {

class RopeController;
class RopeHandleTarget;

class Padlock : public engine::Component {
public:
    // Lock and key colours, one per lock of a stage (at most kMaxLocksPerStage): warm brass first.
    static constexpr glm::vec4 kColors[] = {{0.96f, 0.74f, 0.18f, 1.0f},
                                            {0.20f, 0.80f, 0.86f, 1.0f},
                                            {0.92f, 0.36f, 0.78f, 1.0f},
                                            {0.98f, 0.52f, 0.16f, 1.0f}};
    static constexpr float kOpenSeconds = 0.45f;

    // Builds the padlock over `socket` (its object is this component's) and the key tags on the
    // key rope's plugs, in colour `colorIndex`, and closes the socket.
    void Lock(RopeHandleTarget& socket, RopeController& key, int colorIndex);
    bool IsLocked() const { return _locked; }

    void Update() override;
    void OnDestroy() override;

private:
    void Open();

    engine::Ref<RopeHandleTarget> _socket;
    engine::Ref<RopeController> _key;
    engine::Ref<engine::SceneObject> _padlock;
    engine::Ref<engine::SceneObject> _shackle;
    engine::Ref<engine::SceneObject> _tags[2];
    engine::Sequence _opening;
    bool _locked = false;
};

}  // namespace Game::RopeSystem::Scripts
