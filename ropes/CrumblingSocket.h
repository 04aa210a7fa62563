// A crumbling socket: a clay ring with cracks in it that holds as long as a handle rests on it,
// and crumbles away once a handle has left it (carried to another socket, or its rope collected):
// the ring sinks and falls apart into dust with the SocketCrumbled sound, leaving a dark pit, and
// the socket takes no handle again (a drop on it is sent back like any refused move).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Game::RopeSystem::Scripts {

class RopeController;
class RopeHandle;
class RopeHandleTarget;

class CrumblingSocket : public engine::Component {
public:
    static constexpr glm::vec4 kClayColor{0.74f, 0.45f, 0.30f, 1.0f};
    static constexpr glm::vec4 kPitColor{0.10f, 0.08f, 0.07f, 1.0f};
    static constexpr float kCrumbleSeconds = 0.4f;
    // A handle counts as resting on the socket within this of its snap point (world units).
    static constexpr float kRestingRadius = 0.2f;

    // Gives the socket (whose object is this component's) its clay look; `ropes` are the stage's,
    // whose handles may rest on it.
    void Make(RopeHandleTarget& socket, std::vector<RopeController*> ropes);
    bool IsCrumbled() const { return _crumbled; }

    void Update() override;
    void OnDestroy() override;

private:
    RopeHandle* HandleResting() const;
    void Crumble();

    engine::Ref<RopeHandleTarget> _socket;
    std::vector<engine::Ref<RopeController>> _ropes;
    engine::Ref<RopeHandle> _resting;  // the handle that last rested on it
    engine::Ref<engine::SceneObject> _cracks;
    engine::Ref<engine::SceneObject> _pit;
    engine::Sequence _crumbling;
    bool _crumbled = false;
};

}  // namespace Game::RopeSystem::Scripts
