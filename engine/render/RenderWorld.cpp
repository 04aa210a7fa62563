/*
 * Keeps the enabled renderers, lights and effects and turns them into one DrawList per render
 * phase. Components register themselves through Add and Remove, the hook runs RenderPhase, and
 * Build fills the reused list before the backend draws it. The pointers are not owned, so a
 * component must be removed before it dies.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"

namespace engine::render {
namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* p) {
    // A component registered twice would be drawn twice.
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveOne(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}
}  // namespace

RenderWorld::RenderWorld(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(Phase::Render, [this] { RenderPhase(); });
}

RenderWorld::~RenderWorld() {
    // The hook captured `this`, so it must not outlive the object.
    runtime_.RemoveHook(hook_);
}

void RenderWorld::Add(MeshRenderer* r) {
    AddOnce(meshes_, r);
}
void RenderWorld::Remove(MeshRenderer* r) {
    RemoveOne(meshes_, r);
}
void RenderWorld::Add(Light* l) {
    AddOnce(lights_, l);
}
void RenderWorld::Remove(Light* l) {
    RemoveOne(lights_, l);
}
void RenderWorld::Add(ParticleEffect* p) {
    AddOnce(effects_, p);
}
void RenderWorld::Remove(ParticleEffect* p) {
    RemoveOne(effects_, p);
}

RenderWorld::ContributorId RenderWorld::AddContributor(std::function<void(DrawList&)> fn,
                                                       int order) {
    Contributor c{nextContributor_++, order, std::move(fn)};
    // upper_bound places a newcomer after those of equal order, so ties run in the order they were
    // added: with orders 0 and 10 present, another 0 lands between them. It must run before `c` is
    // moved from.
    auto it = std::upper_bound(
        contributors_.begin(), contributors_.end(), c,
        [](const Contributor& a, const Contributor& b) { return a.order < b.order; });
    contributors_.insert(it, std::move(c));
    return nextContributor_ - 1;
}

void RenderWorld::RemoveContributor(ContributorId id) {
    std::erase_if(contributors_, [id](const Contributor& c) { return c.id == id; });
}

void RenderWorld::Build(DrawList& list, float aspect) {
    list.Clear();
    // Clear leaves the camera alone, so without this reset a frame lacking a main camera would
    // keep the previous one.
    list.camera = CameraData{};
    if (const engine::Camera* cam = engine::Camera::Main()) {
        list.camera.view = cam->ViewMatrix();
        list.camera.projection = cam->ProjectionMatrix(aspect);
        list.camera.position = cam->Owner().GetTransform().Position();
        list.camera.fieldOfView = cam->fieldOfView;
        list.camera.nearClip = cam->nearClip;
        list.camera.farClip = cam->farClip;
        list.camera.postProcessing = cam->renderPostProcessing;
    }
    const auto& settings = runtime_.GetService<RenderSettings>();
    list.ambient = glm::vec3(settings.ambientLight);
    list.sky = settings.Sky();
    for (const Light* l : lights_) {
        if (l->IsActiveAndEnabled()) list.lights.push_back(l->Data());
    }
    // This walks the live vector, so a Collect override must not enable or disable renderers.
    for (const MeshRenderer* m : meshes_) {
        if (m->IsActiveAndEnabled() && !m->Owner().DestroyPending()) m->Collect(list);
    }
    for (const ParticleEffect* p : effects_) {
        if (p->IsActiveAndEnabled()) p->Collect(list);
    }
    // A contributor may remove itself; walk a copy.
    const auto contributors = contributors_;
    // They run last and can see or alter everything gathered above. One removed by an earlier
    // contributor during this walk still runs this frame.
    for (const auto& c : contributors) c.fn(list);
}

void RenderWorld::RenderPhase() {
    // Without a backend nothing is built, so contributors are not called either.
    if (!backend_) return;
    const Screen& s = runtime_.screen;
    // A zero height falls back to an aspect of 1 instead of dividing by zero.
    Build(list_, s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f);
    backend_->Draw(list_);
}

}  // namespace engine::render
