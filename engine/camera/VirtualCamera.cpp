/*
 * Computes the view a virtual camera asks for and keeps the camera listed in the CameraRegistry
 * while enabled. State only reads the transform, targets and path, so calling it changes nothing.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

TW_REGISTER_COMPONENT(VirtualCamera)

CameraState VirtualCamera::State() const {
    const Transform& t = Owner().GetTransform();
    CameraState s;
    s.fieldOfView = fieldOfView;
    s.rotation = t.Rotation();
    // A path wins over a follow target, which wins over the camera's own transform. The path
    // supplies only the position, not its orientation.
    if (CameraPath* p = path.Get()) {
        s.position = p->EvaluatePosition(pathPosition);
    } else if (SceneObject* target = follow.Get()) {
        s.position = target->GetTransform().Position() + followOffset;
    } else {
        s.position = t.Position();
    }
    // This must come after the position is settled, since the direction runs from there.
    if (SceneObject* target = lookAt.Get()) {
        const glm::vec3 to = target->GetTransform().Position() - s.position;
        // A target at the camera's position gives no direction, so the transform's rotation
        // stands.
        if (glm::dot(to, to) > 1e-12f) s.rotation = LookRotation(glm::normalize(to));
    }
    return s;
}

bool VirtualCamera::IsLive() const {
    return IsActiveAndEnabled();
}

void VirtualCamera::LoadFields(const Fields& f) {
    f.Get("priority", priority);
    f.Get("fieldOfView", fieldOfView);
    f.Get("followOffset", followOffset);
    f.GetObject("follow", follow);
    f.GetObject("lookAt", lookAt);
    f.GetRef("path", path);
    f.Get("pathPosition", pathPosition);
}

void VirtualCamera::OnEnable() {
    Owner().GetRuntime().GetService<CameraRegistry>().Add(this);
}
void VirtualCamera::OnDisable() {
    if (auto* r = Owner().GetRuntime().FindService<CameraRegistry>()) r->Remove(this);
}
void VirtualCamera::OnDestroy() {
    OnDisable();
}

}  // namespace engine
