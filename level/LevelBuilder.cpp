// The level builder. Everything a level shows is made of the engine's built-in shapes.
#include "level/LevelBuilder.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TubeRenderer.h"
#include "level/LevelStage.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTarget.h"
#include "ropes/RopePhysics.h"

namespace Game::Level {
namespace {

using namespace Game::RopeSystem::Scripts;
using engine::render::MeshRenderer;
using engine::render::Shape;

std::string Numbered(const char* prefix, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
    return buf;
}

engine::SceneObject* Child(engine::SceneObject& parent, const std::string& name, glm::vec3 world) {
    engine::SceneObject* o = engine::Runtime::Current().CreateObject(name, &parent);
    o->GetTransform().SetPosition(world);
    return o;
}

MeshRenderer* Mesh(engine::SceneObject& o, Shape shape, glm::vec4 color) {
    auto* r = o.AddComponent<MeshRenderer>();
    r->SetShape(shape, color);
    return r;
}

}  // namespace

Scripts::LevelStage* BuildStage(engine::SceneObject& parent, const StageData& stage, int index) {
    engine::SceneObject* root = Child(parent, Numbered("Stage", index), stage.boardPosition);
    // The stage component first: ropes find their solver through it.
    auto* levelStage = root->AddComponent<Scripts::LevelStage>();

    engine::SceneObject* board = Child(*root, "Board", stage.boardPosition + glm::vec3(0, -0.05f, 0));
    board->GetTransform().SetLocalScale({stage.boardSize.x, 0.1f, stage.boardSize.y});
    Mesh(*board, Shape::Box, stage.boardColor);
    // The ropes rest on the board.
    engine::ColliderDesc ground;
    ground.shape = engine::Shape::Plane();
    ground.pose.position = stage.boardPosition;
    RopePhysics::Get().World().CreateCollider(ground);

    for (std::size_t s = 0; s < stage.sockets.size(); ++s) {
        engine::SceneObject* socket =
            Child(*root, Numbered("Socket", static_cast<int>(s)), stage.SocketPosition(static_cast<int>(s)));
        socket->SetLayer(engine::Layers::kRopeHandleTarget);
        engine::SceneObject* ring = Child(*socket, "Ring", socket->GetTransform().Position() + glm::vec3(0, 0.02f, 0));
        ring->GetTransform().SetLocalScale(glm::vec3(0.55f));
        Mesh(*ring, Shape::Ring, {0.55f, 0.58f, 0.66f, 1.0f});
        auto* spark = socket->AddComponent<engine::render::ParticleEffect>();
        auto* target = socket->AddComponent<RopeHandleTarget>();
        target->SetSparkParticle(spark);
    }

    std::vector<RopeController*> ropes;
    for (const RopeData& r : stage.ropes) {
        engine::SceneObject* ropeObject = Child(*root, r.id, stage.boardPosition);
        RopeHandle* handles[2] = {nullptr, nullptr};
        for (int e = 0; e < 2; ++e) {
            glm::vec3 at = stage.SocketPosition(r.ends[e]) + glm::vec3(0, 0.25f, 0);
            engine::SceneObject* h = Child(*ropeObject, e == 0 ? "Handle1" : "Handle2", at);
            h->SetLayer(engine::Layers::kRopeHandle);
            engine::SceneObject* plug = Child(*h, "Plug", at);
            plug->GetTransform().SetLocalScale(glm::vec3(0.35f));
            MeshRenderer* mesh = Mesh(*plug, Shape::Plug, {0.1f, 0.1f, 0.12f, 1.0f});
            handles[e] = h->AddComponent<RopeHandle>();
            handles[e]->SetMeshRenderer(mesh);
        }
        handles[0]->SetCounterPart(handles[1]);
        handles[1]->SetCounterPart(handles[0]);
        auto* tube = ropeObject->AddComponent<engine::render::TubeRenderer>();
        tube->materials = {engine::render::Material::Create(r.id, {0, 0, 0, 1})};
        auto* rope = ropeObject->AddComponent<RopeController>();
        rope->Configure(handles[0], handles[1], r.id, r.settings, r.layer, tube);
        ropes.push_back(rope);
    }
    levelStage->SetRopes(ropes);

    engine::SceneObject* camera = Child(*root, "StageCamera", stage.boardPosition + stage.camera.position);
    camera->GetTransform().SetEulerAngles(stage.camera.rotation);
    levelStage->SetStageCamera(camera);
    return levelStage;
}

void BuildLevel(engine::SceneObject& root, const LevelData& level) {
    for (std::size_t i = 0; i < level.stages.size(); ++i) {
        BuildStage(root, level.stages[i], static_cast<int>(i));
    }
}

}  // namespace Game::Level
