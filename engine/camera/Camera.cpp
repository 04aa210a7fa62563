/*
 * Registers enabled cameras with the runtime's CameraRegistry and converts points between world,
 * viewport and screen space. Every conversion reads the owner's transform, the lens fields and the
 * runtime's screen size afresh, so results follow any change at once and nothing is cached. Screen
 * conversions go through viewport space, and the two unprojecting paths, to a point and to a ray,
 * share CameraSpaceDirection.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

TW_REGISTER_COMPONENT(Camera)

Camera* Camera::Main() {
    if (!Runtime::HasCurrent()) return nullptr;
    CameraRegistry* r = Runtime::Current().FindService<CameraRegistry>();
    return r ? r->MainCamera() : nullptr;
}

void Camera::LoadFields(const Fields& f) {
    f.Get("fieldOfView", fieldOfView);
    f.Get("nearClip", nearClip);
    f.Get("farClip", farClip);
    f.Get("renderPostProcessing", renderPostProcessing);
    f.Get("isMain", isMain);
}

void Camera::OnEnable() {
    Owner().GetRuntime().GetService<CameraRegistry>().Add(this);
}
void Camera::OnDisable() {
    // FindService may return null, so a camera that goes away when no registry exists simply has
    // nothing to leave.
    if (auto* r = Owner().GetRuntime().FindService<CameraRegistry>()) r->Remove(this);
}
// Repeating OnDisable is harmless: removing a camera that is no longer listed erases nothing.
void Camera::OnDestroy() {
    OnDisable();
}

float Camera::Aspect() const {
    const Screen& s = Owner().GetRuntime().screen;
    // A screen without height counts as square, which avoids a division by zero.
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = Owner().GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

// The conversions below use the camera's frame directly instead of inverting matrices: they are
// exact for any rotation, and they agree with ViewMatrix() * ProjectionMatrix() by construction.
glm::vec3 Camera::CameraSpaceDirection(const glm::vec2& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    // With a 60 degree field of view and a 16:9 screen, viewport (1, 0.5) becomes ndc (1, 0) and
    // gives about (1.026, 0, 1). Keeping z at 1 lets callers multiply by a depth and land exactly
    // on that depth.
    return {ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = Owner().GetTransform();
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    // A point in the camera's own plane has no projection, so it reports the viewport centre at
    // depth 0 instead of dividing by almost zero. Points behind the camera do get through: their z
    // is negative and their x and y come out mirrored, so check z before using them.
    if (std::abs(local.z) < 1e-12f) return {0.5f, 0.5f, 0.0f};
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = local.x / (local.z * tanHalf * Aspect());
    const float ndcY = local.y / (local.z * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = Owner().GetTransform();
    return t.Position() + t.Rotation() * (CameraSpaceDirection(glm::vec2(viewport)) * viewport.z);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const Screen& s = Owner().GetRuntime().screen;
    return {screen.x / static_cast<float>(std::max(s.width, 1)),
            screen.y / static_cast<float>(std::max(s.height, 1)), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const Screen& s = Owner().GetRuntime().screen;
    return {viewport.x * static_cast<float>(s.width), viewport.y * static_cast<float>(s.height),
            viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Transform& t = Owner().GetTransform();
    const glm::vec3 d = t.Rotation() * CameraSpaceDirection(viewport);
    Ray r;
    // The unnormalised d has depth 1, so d * nearClip lies on the near plane even towards the
    // corners; using the unit direction here would start those rays short of it.
    r.origin = t.Position() + d * nearClip;
    r.direction = glm::normalize(d);
    return r;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0.0f))));
}

}  // namespace engine
