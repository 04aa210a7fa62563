// A virtual camera: a wish for what the main camera should show. It does not render; the brain on
// the main camera follows the live one (enabled, highest priority, most recently enabled among
// equals) and blends whenever that changes. It stands where its own transform is, or at its
// follow target plus the follow offset (a world-space offset), or on a camera path; it looks the
// way its transform faces, or at its look-at target.
#pragma once

#include <glm/glm.hpp>

#include "engine/camera/CameraPath.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace engine {

class VirtualCamera : public Component {
public:
    int priority = 10;
    float fieldOfView = 60.0f;  // vertical, degrees

    Ref<SceneObject> follow;
    glm::vec3 followOffset{0.0f};
    Ref<SceneObject> lookAt;
    // A dolly track: when set, the camera stands on the path at pathPosition.
    Ref<CameraPath> path;
    float pathPosition = 0.0f;

    // Where the camera wants to be this frame. The brain calls it once per frame and also puts
    // the virtual camera's own transform there, so that a follow camera can be inspected.
    CameraState State() const;
    // Whether the brain may choose it now.
    bool IsLive() const;

    void LoadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
