// The render model's registry and the frame's draw list. Renderers, lights and effects register
// while they are enabled; once per frame, in the render phase, the world fills its draw list from
// them, lets contributors (the UI) add theirs, and hands it to the backend, if one is installed.
// Headless runs install none and pay nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine::render {

class MeshRenderer;
class Light;
class ParticleEffect;

class RenderWorld : public Service {
public:
    explicit RenderWorld(Runtime& runtime);
    ~RenderWorld() override;

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleEffect* p);
    void Remove(ParticleEffect* p);

    // Contributors add to the list after the scene has been collected, lower order first.
    using ContributorId = std::uint64_t;
    ContributorId AddContributor(std::function<void(DrawList&)> fn, int order = 0);
    void RemoveContributor(ContributorId id);

    // Not owned; null uninstalls. With a backend, every frame's render phase draws.
    void SetBackend(Renderer* backend) { backend_ = backend; }
    Renderer* Backend() const { return backend_; }

    // Fills `list` with the current scene as seen by the main camera at this aspect.
    void Build(DrawList& list, float aspect);
    // The list drawn last (or being drawn).
    const DrawList& Current() const { return list_; }

    std::uint64_t NextEffectSeed() {
        return 0x9E3779B97F4A7C15ull ^ (++effectCount_ * 0xBF58476D1CE4E5B9ull);
    }

private:
    void RenderPhase();

    struct Contributor {
        ContributorId id;
        int order;
        std::function<void(DrawList&)> fn;
    };
    Runtime& runtime_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<ParticleEffect*> effects_;
    std::vector<Contributor> contributors_;
    ContributorId nextContributor_ = 1;
    Renderer* backend_ = nullptr;
    Runtime::HookId hook_ = 0;
    std::uint64_t effectCount_ = 0;
    DrawList list_;
};

}  // namespace engine::render
