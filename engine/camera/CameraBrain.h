// The brain on the main camera: every frame, after the tweens and the late callbacks have moved
// things, it picks the live virtual camera and writes its state onto the main camera's transform
// and lens. When the live camera changes it blends with the default blend from the outgoing camera
// to the new one, both evaluated every frame (either may follow something that moves); a change
// during a blend starts the next blend from the mid-blend view, so the picture never jumps.
#pragma once

#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

class CameraBrain : public Component {
public:
    CameraBlendDefinition defaultBlend;

    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0..1 through the current blend; 1 when not blending.
    float BlendWeight() const;

    // Picks the live camera and moves the main camera, `deltaTime` seconds after the last time.
    void UpdateCamera(float deltaTime);

    void LoadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    CameraState CurrentOutput() const;
    void Write(const CameraState& s);

    Ref<VirtualCamera> live_;
    bool hadLive_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    CameraBlendDefinition blend_;
    CameraState blendFrom_;
    Ref<VirtualCamera> blendFromCamera_;
    Runtime::HookId hook_ = 0;
};

}  // namespace engine
