#include "platform/sdl/DemoScene.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TubeRenderer.h"

namespace platform {

using namespace engine::render;

namespace {
const glm::vec4 kColors[] = {
    {0.56f, 0.0f, 1.0f, 1}, {1.0f, 0.0f, 0.96f, 1}, {0.0f, 1.0f, 1.0f, 1}, {0.0f, 0.04f, 1.0f, 1},
    {0.08f, 1.0f, 0.0f, 1}, {1.0f, 0.96f, 0.0f, 1}, {1.0f, 0.48f, 0.0f, 1}, {1.0f, 0.0f, 0.0f, 1},
};

engine::SceneObject* Make(engine::Runtime& rt, const char* name, Shape shape, glm::vec3 pos,
                          glm::vec3 scale, glm::vec4 color, float smooth = 0.4f) {
    engine::SceneObject* o = rt.CreateObject(name);
    o->GetTransform().SetLocalPosition(pos);
    o->GetTransform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetShape(shape, color);
    for (auto& m : r->materials) m->SetFloat(Material::kSmoothness, smooth);
    return o;
}
}  // namespace

DemoScene BuildDemoScene(engine::Runtime& rt, int ropeCount, int particles) {
    DemoScene scene;
    auto& settings = rt.GetService<RenderSettings>();
    settings.ambientLight = {0.45f, 0.46f, 0.55f, 1.0f};
    settings.skybox = RenderSettings::MakeSky({0.20f, 0.27f, 0.45f}, {0.62f, 0.62f, 0.72f},
                                              {0.16f, 0.15f, 0.20f});

    engine::SceneObject* cam = rt.CreateObject("Main Camera");
    cam->GetTransform().SetLocalPosition({0.0f, 10.5f, -6.0f});
    cam->GetTransform().LookAt({0.0f, 0.0f, 0.6f});
    scene.camera = cam->AddComponent<Camera>();
    scene.camera->fieldOfView = 52.0f;

    engine::SceneObject* sun = rt.CreateObject("Light");
    sun->GetTransform().SetLocalPosition({2, 8, -3});
    sun->GetTransform().LookAt({0, 0, 0.8f});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.9f, 1.0f};
    light->intensity = 1.25f;

    Make(rt, "Board", Shape::Box, {0, -0.1f, 0.6f}, {6.4f, 0.2f, 8.6f}, {0.82f, 0.80f, 0.76f, 1},
         0.2f);
    // The picture wall stands behind the board, its nodes facing the camera.
    Make(rt, "PictureWall", Shape::Box, {0, 1.5f, 5.3f}, {6.0f, 3.4f, 0.2f},
         {0.24f, 0.24f, 0.30f, 1}, 0.3f);

    const int n = std::max(1, std::min(ropeCount, 16));
    const float span = 5.2f;
    for (int i = 0; i < n; ++i) {
        const glm::vec4 color = kColors[i % 8];
        scene.colors.push_back(color);
        // Ends on the left and right edges, shuffled so that every rope crosses several others.
        const float za = -3.0f + 7.0f * static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1));
        const float zb = -3.0f + 7.0f * static_cast<float>((i * 5 + 3) % n) /
                                     static_cast<float>(std::max(n - 1, 1));
        const glm::vec3 a(-span * 0.5f, 0.35f, za), b(span * 0.5f, 0.35f, zb);
        for (const glm::vec3& end : {a, b}) {
            Make(rt, "Socket", Shape::Ring, {end.x, 0.02f, end.z}, glm::vec3(0.55f),
                 {0.35f, 0.36f, 0.40f, 1}, 0.8f);
            engine::SceneObject* plug = Make(rt, "Handle", Shape::Plug, end + glm::vec3(0, 0.05f, 0),
                                             glm::vec3(0.7f), {0.93f, 0.93f, 0.95f, 1}, 0.7f);
            plug->GetComponent<MeshRenderer>()->GetMaterial(1)->SetColor(color);
        }
        engine::SceneObject* ropeObj = rt.CreateObject("Rope");
        auto* tube = ropeObj->AddComponent<TubeRenderer>();
        tube->radius = 0.07f;
        tube->GetMaterial()->SetColor(color);
        tube->GetMaterial()->SetFloat(Material::kSmoothness, 0.55f);
        std::vector<glm::vec3> pts;
        for (int k = 0; k < particles; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(particles - 1);
            glm::vec3 p = glm::mix(a + glm::vec3(0, 0.4f, 0), b + glm::vec3(0, 0.4f, 0), t);
            const float wave = std::sin(t * 3.14159f * (2.0f + static_cast<float>(i % 3))) * 0.9f;
            p.z += wave * std::sin(t * 3.14159f);
            p.y = 0.08f + 0.06f * static_cast<float>(i % 4);
            if (t < 0.06f || t > 0.94f) p.y = 0.45f;  // rising into the plugs
            pts.push_back(p);
        }
        tube->SetPoints(pts);
        scene.ropes.push_back(tube);

        // Picture nodes in a ring on the wall, one per rope colour.
        const float ang = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        engine::SceneObject* node =
            Make(rt, "Node", Shape::Disc, {1.1f * std::cos(ang), 1.6f + 1.1f * std::sin(ang), 5.18f},
                 glm::vec3(0.38f), color, 0.5f);
        node->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* glow = node->AddComponent<ParticleEffect>();
        glow->kind = ParticleEffect::Kind::Glow;
        glow->startColor = color;
        glow->glowRadius = 0.3f;
        if (i % 3 == 0) glow->Play();
    }
    return scene;
}

void LightDemoRopes(DemoScene& scene, float strength) {
    for (std::size_t i = 0; i < scene.ropes.size(); ++i) {
        Material* m = scene.ropes[i]->GetMaterial();
        m->SetColor(Material::kEmissionColor, glm::vec4(glm::vec3(scene.colors[i]) * strength, 1));
        m->EnableKeyword(Material::kEmissionKeyword);
    }
}

}  // namespace platform
