// A camera: a perspective view from its object's transform along its forward axis (+Z), with a
// vertical field of view, clip planes and the render pipeline's post-processing switch (bloom of
// emissive surfaces). The renderer and the pointer rays use the same matrices, so what a finger
// touches is what is drawn there.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine::render {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    bool renderPostProcessing = false;
    // The main camera is the first enabled camera with this set.
    bool isMain = true;

    // The first enabled main camera, or null.
    static Camera* Main();

    // Aspect is width / height; by default the screen's.
    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
    CameraData Data(float aspect) const;

    // Viewport points are 0..1 from the bottom left; z of a viewport point is the distance in
    // front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    // Screen points are window pixels from the bottom left.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
};

}  // namespace engine::render
