#include "engine/camera/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

TW_REGISTER_COMPONENT(CameraBrain)

namespace {
// After the late callbacks and before the renderer's hooks.
constexpr int kBrainOrder = -1000;
}  // namespace

void CameraBrain::LoadFields(const Fields& f) {
    f.GetEnum("defaultBlendStyle", defaultBlend.style, {"Cut", "Linear", "EaseInOut"});
    f.Get("defaultBlendDuration", defaultBlend.duration);
}

void CameraBrain::OnEnable() {
    Runtime& rt = Owner().GetRuntime();
    // The brain runs in the render phase: after LateUpdate, where game code moves what the
    // cameras follow, and before anything draws.
    hook_ = rt.AddHook(
        Phase::Render, [this, &rt] { UpdateCamera(rt.time.deltaTime); }, kBrainOrder);
}

void CameraBrain::OnDisable() {
    if (hook_ != 0) Owner().GetRuntime().RemoveHook(hook_);
    hook_ = 0;
}

void CameraBrain::OnDestroy() {
    OnDisable();
}

float CameraBrain::BlendWeight() const {
    return blending_ ? blend_.Weight(blendElapsed_) : 1.0f;
}

CameraState CameraBrain::CurrentOutput() const {
    const Transform& t = Owner().GetTransform();
    CameraState s;
    s.position = t.Position();
    s.rotation = t.Rotation();
    if (const Camera* c = GetComponent<Camera>()) s.fieldOfView = c->fieldOfView;
    return s;
}

void CameraBrain::Write(const CameraState& s) {
    Transform& t = Owner().GetTransform();
    t.SetPosition(s.position);
    t.SetRotation(s.rotation);
    if (Camera* c = GetComponent<Camera>()) c->fieldOfView = s.fieldOfView;
}

void CameraBrain::UpdateCamera(float deltaTime) {
    CameraRegistry& registry = Owner().GetRuntime().GetService<CameraRegistry>();
    VirtualCamera* next = registry.LiveVirtualCamera();
    if (next != live_.Get()) {
        // The first camera ever is a cut; later changes blend, from whatever is on screen now.
        const bool blend = hadLive_ && next && defaultBlend.style != CameraBlendStyle::Cut &&
                           defaultBlend.duration > 0.0f;
        if (blend) {
            // Out of a settled camera the blend keeps evaluating it (it may still be following
            // something); out of a blend in progress it starts from the mid-blend view.
            blendFromCamera_ = blending_ ? nullptr : live_;
            blendFrom_ = CurrentOutput();
            blend_ = defaultBlend;
            blendElapsed_ = 0.0f;
            blending_ = true;
        } else if (next) {
            blending_ = false;
        }
        live_ = next;
    }
    if (!next) return;  // nothing live: the camera stays where it is
    hadLive_ = true;

    const CameraState target = next->State();
    if (!next->path && next->follow) next->Owner().GetTransform().SetPosition(target.position);
    if (blending_) {
        blendElapsed_ += deltaTime;
        const float w = blend_.Weight(blendElapsed_);
        if (VirtualCamera* from = blendFromCamera_.Get()) blendFrom_ = from->State();
        Write(CameraState::Lerp(blendFrom_, target, w));
        if (blendElapsed_ >= blend_.duration) blending_ = false;
    } else {
        Write(target);
    }
}

}  // namespace engine
