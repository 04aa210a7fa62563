// The framework's camera system: publishes the scene's main camera, switches its post-processing,
// hands the view to a second virtual camera for a moment and back with a timed blend, and gives
// the camera's forward and right directions flattened onto the ground.
//
// It must be initialised before the systems that read MainCamera() during their own initialisation
// (the touch tracker).
#pragma once

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/GameSystemBase.h"

namespace TalwickCamera {

class TalCameraManager : public Talwick::GameSystemBase<TalCameraManager> {
public:
    // The scene's main camera, taken at initialisation; none before that or once it is destroyed.
    static engine::Camera* MainCamera() {
        engine::Camera* camera = _mainCamera.Get();
        return camera && camera->InCurrentRuntime() ? camera : nullptr;
    }

    engine::Event<> FocusStarted;
    engine::Event<> FocusEnded;

    void TogglePostProcess(bool isEnabled);

    // Blends to focusCamera after 0.2 s, stays there blendTime + 1 s, blends back, and raises
    // FocusEnded blendTime after that. A new request stops the one in progress where it is.
    void FocusCameraToPositionAndBack(engine::VirtualCamera* originalCamera,
                                      engine::VirtualCamera* focusCamera, float blendTime);

    // The camera's axis with its vertical part removed, at length 1; zero when the camera looks
    // (nearly) straight along world up, or when there is no main camera.
    glm::vec3 GetCurrentCameraForwardVectorOnXZPlaneNormalized() const;
    glm::vec3 GetCurrentCameraRightVectorOnXZPlaneNormalized() const;

    engine::CameraBrain* CameraBrain() const { return _cameraBrain.Get(); }
    bool IsFocusing() const { return _focusRoutine != 0; }

    // Registered as a static reset: a new runtime starts without a main camera.
    static void ResetStatics() { _mainCamera.Reset(); }

protected:
    void OnInitialize() override;
    void OnShutdown() override;

private:
    engine::Routine CamerasFocusRoutine(engine::Ref<engine::VirtualCamera> originalCamera,
                                        engine::Ref<engine::VirtualCamera> focusCamera,
                                        float blendTime);
    static glm::vec3 FlattenOntoGround(const glm::vec3& axis);

    static inline engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::CameraBrain> _cameraBrain;
    engine::RoutineId _focusRoutine = 0;
};

}  // namespace TalwickCamera
