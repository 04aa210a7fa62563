/*
 * Builds view and projection matrices from the owner's transform and the lens fields, and maps
 * points between world, viewport and screen with them. Nothing is cached, so each query follows
 * the current transform and screen size. WorldToScreenPoint builds on WorldToViewportPoint; the
 * way back runs through ViewportPointToRay, which inverts the same matrix product. These queries
 * use the screen's aspect, while Data uses the one its caller passes.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"

namespace engine::render {

Camera* Camera::Main() {
    for (Camera* c : Runtime::Current().FindAll<Camera>(false)) {
        if (c->isMain) return c;
    }
    return nullptr;
}

float Camera::Aspect() const {
    const Screen& s = Runtime::Current().screen;
    // A screen without height gives a square aspect instead of a division by zero.
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // The transform's frame is left-handed with +Z forward, so the view looks down +Z and the
    // projection is the left-handed one: no mirror, no flip of the content.
    const Transform& t = Owner().GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // NO means that depth runs from -1 at the near plane to 1 at the far plane; ViewportPointToRay
    // relies on these two values.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

CameraData Camera::Data(float aspect) const {
    CameraData d;
    d.view = ViewMatrix();
    d.projection = ProjectionMatrix(aspect);
    d.position = Owner().GetTransform().Position();
    d.fieldOfView = fieldOfView;
    d.nearClip = nearClip;
    d.farClip = farClip;
    d.postProcessing = renderPostProcessing;
    return d;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // w equals the depth in front of the camera, so zero means a point in the camera's own plane,
    // which has no projection.
    if (clip.w == 0.0f) return {0.5f, 0.5f, 0.0f};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Ray r = ViewportPointToRay(glm::vec2(viewport));
    // z is the depth along the camera's forward axis, not along the ray.
    const glm::vec3 forward = Owner().GetTransform().Forward();
    const float along = glm::dot(r.direction, forward);
    // A ray 60 degrees off the axis has along = 0.5, so a depth of 10 needs 20 units along the
    // ray.
    return r.origin + r.direction * (along > 0.0f ? viewport.z / along : viewport.z);
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    Ray r;
    // The ray starts at the camera, not on the near plane; the two unprojected points give only
    // its direction.
    r.origin = Owner().GetTransform().Position();
    r.direction = glm::normalize(glm::vec3(farP) - glm::vec3(nearP));
    return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Screen& s = Runtime::Current().screen;
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(s.width), v.y * static_cast<float>(s.height), v.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const Screen& s = Runtime::Current().screen;
    // The lower bound of 1 avoids dividing by zero when the window has no size.
    return ViewportPointToRay({screen.x / static_cast<float>(std::max(s.width, 1)),
                               screen.y / static_cast<float>(std::max(s.height, 1))});
}

}  // namespace engine::render
