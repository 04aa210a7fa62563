// The camera that renders the scene: a perspective view from its object's transform along its
// forward axis (+Z; +Y up, +X right), with a vertical field of view, clip planes, the aspect of
// the screen and the render pipeline's post-processing switch. It is the single source of the view
// and projection matrices: the renderer draws with them and the pointer rays are cast with them,
// so what a finger touches is what is drawn there.
//
// Viewport points run 0..1 from the bottom left, screen points are pixels from the bottom left;
// the z of a viewport or screen point is the depth along the camera's forward axis.
#pragma once

#include <glm/glm.hpp>

#include "engine/camera/Ray.h"
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    // Bloom and the other full-screen effects of the render pipeline, for this camera.
    bool renderPostProcessing = false;
    // The main camera is the first enabled camera with this set, in the order they were enabled.
    bool isMain = true;

    // The scene's main camera, or null.
    static Camera* Main();

    // width / height of the screen.
    float Aspect() const;
    // World to camera space, left-handed: the camera looks down +Z.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space, OpenGL depth range (-1..1).
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // (x, y) in pixels and z the depth in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    // Rays start on the near plane and point away from the camera; z of the point is ignored.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const {
        return ViewportPointToRay(glm::vec2(viewport));
    }
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const {
        return ScreenPointToRay(glm::vec2(screen));
    }

    void LoadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The direction in camera space, not normalised, with z = 1, through a viewport point.
    glm::vec3 CameraSpaceDirection(const glm::vec2& viewport) const;
};

}  // namespace engine
