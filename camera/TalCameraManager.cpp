/*
 * Looks up the main camera and the brain on the same object once at initialisation, then serves
 * post-processing, focus shots and ground directions from those two references. A focus request
 * sets the brain's blend, then starts a routine that enables and disables the two virtual cameras
 * in timed steps. The routine's id doubles as the busy flag, so each path that ends a focus sets
 * it back to 0.
 */
#include "camera/TalCameraManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/TalLogger.h"

namespace TalwickCamera {

using TalwickLogger::BehaviourExtensions;

TW_REGISTER_COMPONENT(TalCameraManager)

namespace {
// Flattened axes shorter than this count as no direction at all.
constexpr float kMinFlatLength = 0.00001f;
// The initialiser runs during static initialisation, which registers the reset; the main camera
// reference is static and would otherwise carry over into the next runtime.
[[maybe_unused]] const bool s_resetRegistered = [] {
    engine::Runtime::AddStaticReset([] { TalCameraManager::ResetStatics(); });
    return true;
}();
}  // namespace

void TalCameraManager::OnInitialize() {
    _mainCamera = engine::Camera::Main();
    engine::Camera* main = _mainCamera.Get();
    _cameraBrain = main ? main->GetComponent<engine::CameraBrain>() : nullptr;
    if (!main) BehaviourExtensions::TalLogError(*this, "There is no main camera in the scene.");
}

void TalCameraManager::OnShutdown() {
    if (_focusRoutine != 0) StopRoutine(_focusRoutine);
    _focusRoutine = 0;
}

void TalCameraManager::TogglePostProcess(bool isEnabled) {
    // The camera taken at initialisation can be gone by the time a level ends (the final
    // animation asks for bloom then); the switch is for the camera the frame is drawn with.
    engine::Camera* main = MainCamera();
    if (!main) main = engine::Camera::Main();
    if (main) main->renderPostProcessing = isEnabled;
}

void TalCameraManager::FocusCameraToPositionAndBack(engine::VirtualCamera* originalCamera,
                                                    engine::VirtualCamera* focusCamera,
                                                    float blendTime) {
    // The stopped routine never reaches its last step, so an interrupted focus raises no
    // FocusEnded of its own.
    if (_focusRoutine != 0) StopRoutine(_focusRoutine);
    _focusRoutine = 0;
    if (engine::CameraBrain* brain = _cameraBrain.Get()) {
        brain->defaultBlend = {engine::CameraBlendStyle::EaseInOut, blendTime};
    }
    _focusRoutine = StartRoutine(CamerasFocusRoutine(originalCamera, focusCamera, blendTime));
}

engine::Routine TalCameraManager::CamerasFocusRoutine(
    engine::Ref<engine::VirtualCamera> originalCamera,
    engine::Ref<engine::VirtualCamera> focusCamera, float blendTime) {
    FocusStarted.Raise();
    co_await engine::WaitForSeconds{0.2f};
    // A camera destroyed meanwhile is skipped; the other one still switches.
    if (originalCamera) originalCamera->SetEnabled(false);
    if (focusCamera) focusCamera->SetEnabled(true);
    // Covers the blend in plus one second of hold: with blendTime 0.5 the waits are 0.2, 1.5 and
    // 0.5, so FocusEnded comes about 2.2 s after the start.
    co_await engine::WaitForSeconds{blendTime + 1.0f};
    if (focusCamera) focusCamera->SetEnabled(false);
    if (originalCamera) originalCamera->SetEnabled(true);
    co_await engine::WaitForSeconds{blendTime};
    // Cleared before the event, so a handler sees IsFocusing() false and can request another focus
    // without stopping this routine.
    _focusRoutine = 0;
    FocusEnded.Raise();
}

glm::vec3 TalCameraManager::FlattenOntoGround(const glm::vec3& axis) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Removes the part along up: (0, -0.6, 0.8) becomes (0, 0, 0.8), which is then scaled to (0,
    // 0, 1).
    const glm::vec3 flat = axis - up * glm::dot(axis, up);
    const float length = glm::length(flat);
    return length <= kMinFlatLength ? glm::vec3(0.0f) : flat / length;
}

glm::vec3 TalCameraManager::GetCurrentCameraForwardVectorOnXZPlaneNormalized() const {
    const engine::Camera* main = MainCamera();
    return main ? FlattenOntoGround(main->Owner().GetTransform().Forward()) : glm::vec3(0.0f);
}

glm::vec3 TalCameraManager::GetCurrentCameraRightVectorOnXZPlaneNormalized() const {
    const engine::Camera* main = MainCamera();
    return main ? FlattenOntoGround(main->Owner().GetTransform().Right()) : glm::vec3(0.0f);
}

}  // namespace TalwickCamera
