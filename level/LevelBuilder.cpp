// The level builder. Everything a level shows is made of the engine's built-in shapes.
#include "level/LevelBuilder.h"

#include <cmath>
#include <cstdio>

#include "data/BoardTheme.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "engine/physics/WorldCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TubeRenderer.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/PuzzleModel.h"
#include "level/StageCameraFraming.h"
#include "level/StartLayout.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/CrumblingSocket.h"
#include "ropes/Padlock.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTarget.h"
#include "ropes/RopeHandleTargetColored.h"

namespace Game::Level {
namespace {

using namespace Game::RopeSystem::Scripts;
using engine::render::MeshRenderer;
using engine::render::Shape;

// Pads to at least two digits: "Socket" and 3 give "Socket03", and 120 gives "Socket120". Names
// are cut at 31 characters, so prefixes have to stay short.
std::string Numbered(const char* prefix, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
    return buf;
}

// The position is in world space, not relative to the parent. Callers therefore add the board's or
// the wall's position themselves, even for a child of a child.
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

// A pinned plug's pin: a steel shaft through the plug into the socket under a red head that
// stands over the rope, and a red ring round the socket, so that a player sees at a glance, from
// the stage camera straight above, that this end stays put.
void BuildPin(engine::SceneObject& stage, glm::vec3 socket) {
    constexpr float kShaft = 0.06f, kHeight = 0.75f, kHead = 0.3f;
    engine::SceneObject* shaft = Child(stage, "Pin", socket + glm::vec3(0, kHeight * 0.5f, 0));
    shaft->GetTransform().SetLocalScale({kShaft, kHeight, kShaft});
    Mesh(*shaft, Shape::Cylinder, {0.75f, 0.77f, 0.8f, 1.0f});
    engine::SceneObject* head = Child(*shaft, "Head", socket + glm::vec3(0, kHeight, 0));
    head->GetTransform().SetLocalScale({kHead / kShaft, kHead / kHeight, kHead / kShaft});
    Mesh(*head, Shape::Sphere, {0.85f, 0.12f, 0.1f, 1.0f});
    engine::SceneObject* ring = Child(*shaft, "Ring", socket + glm::vec3(0, 0.03f, 0));
    ring->GetTransform().SetLocalScale({0.75f / kShaft, 1.0f, 0.75f / kShaft});
    Mesh(*ring, Shape::Ring, {0.85f, 0.12f, 0.1f, 1.0f});
}

// A post: a brass peg, low enough that the ropes resting at handle height pass over it, with a
// pale cap that reads from the stage camera straight above, on a dark red disc as wide as the
// touch clearance, so that a player sees how far a rope must keep from it. A disc and not a ring:
// a ring is what a socket looks like.
void BuildPost(engine::SceneObject& stage, Scripts::LevelStage& levelStage, glm::vec3 at,
               int index) {
    engine::SceneObject* post = Child(stage, Numbered("Post", index), at);
    engine::ColliderDesc peg;
    peg.shape = engine::Shape::Capsule(kPostRadius, kPostHeight - kPostRadius);
    peg.pose.position = at;
    // Far enough that every rope segment within the clearance seen from above is listed, also
    // one lying on top of another rope over the post.
    peg.ropeReportDistance = 0.5f;
    auto* collider = post->AddComponent<engine::WorldCollider>();
    collider->Create(peg);
    levelStage.AddPost(collider->Id(), glm::vec2(at.x, at.z));

    engine::SceneObject* zone = Child(*post, "Clearance", at + glm::vec3(0, 0.004f, 0));
    zone->GetTransform().SetLocalScale({2 * kTouchClearance, 1.0f, 2 * kTouchClearance});
    Mesh(*zone, Shape::Disc, {0.5f, 0.13f, 0.1f, 1.0f})->castsShadow = false;
    engine::SceneObject* body = Child(*post, "Peg", at + glm::vec3(0, kPostHeight * 0.5f, 0));
    body->GetTransform().SetLocalScale({2 * kPostRadius, kPostHeight, 2 * kPostRadius});
    Mesh(*body, Shape::Cylinder, {0.78f, 0.55f, 0.18f, 1.0f});
    engine::SceneObject* cap = Child(*post, "Cap", at + glm::vec3(0, kPostHeight, 0));
    cap->GetTransform().SetLocalScale({2 * kPostRadius, 0.06f, 2 * kPostRadius});
    Mesh(*cap, Shape::Sphere, {1.0f, 0.84f, 0.45f, 1.0f});
}

}  // namespace

Scripts::PictureView* BuildPicture(engine::SceneObject& parent, const PictureData& pic);

Scripts::LevelStage* BuildStage(engine::SceneObject& parent, const StageData& stage, int index) {
    engine::SceneObject* root = Child(parent, Numbered("Stage", index), stage.boardPosition);
    // The stage component first: ropes find their solver through it.
    auto* levelStage = root->AddComponent<Scripts::LevelStage>();

    engine::SceneObject* board =
        Child(*root, "Board", stage.boardPosition + glm::vec3(0, -0.05f, 0));
    board->GetTransform().SetLocalScale({stage.boardSize.x, 0.1f, stage.boardSize.y});
    Mesh(*board, Shape::Box, Talwick::TalwickData::BoardThemes::BoardColorOr(stage.boardColor));
    // The ropes rest on the board.
    engine::ColliderDesc ground;
    ground.shape = engine::Shape::Plane();
    ground.pose.position = stage.boardPosition;
    board->AddComponent<engine::WorldCollider>()->Create(ground);

    for (std::size_t s = 0; s < stage.sockets.size(); ++s) {
        engine::SceneObject* socket = Child(*root, Numbered("Socket", static_cast<int>(s)),
                                            stage.SocketPosition(static_cast<int>(s)));
        socket->SetLayer(engine::Layers::kRopeHandleTarget);
        engine::SceneObject* ring =
            Child(*socket, "Ring", socket->GetTransform().Position() + glm::vec3(0, 0.02f, 0));
        ring->GetTransform().SetLocalScale(glm::vec3(0.55f));
        MeshRenderer* ringMesh = Mesh(*ring, Shape::Ring, RopeHandleTarget::kRingColor);
        auto* spark = socket->AddComponent<engine::render::ParticleEffect>();
        auto* target = socket->AddComponent<RopeHandleTarget>();
        target->SetSparkParticle(spark);
        target->SetRing(ringMesh);
    }

    for (std::size_t p = 0; p < stage.posts.size(); ++p) {
        BuildPost(*root, *levelStage, stage.PostPosition(static_cast<int>(p)), static_cast<int>(p));
    }

    std::vector<int> particles;
    for (const RopeData& r : stage.ropes) particles.push_back(std::max(4, r.settings.particles));
    const std::vector<std::vector<glm::vec3>> layout = StartOffsets(stage, particles);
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
            if (r.pinned == e) {
                handles[e]->SetPinned(true);
                BuildPin(*root, stage.SocketPosition(r.ends[e]));
            }
        }
        handles[0]->SetCounterPart(handles[1]);
        handles[1]->SetCounterPart(handles[0]);
        auto* tube = ropeObject->AddComponent<engine::render::TubeRenderer>();
        tube->materials = {engine::render::Material::Create(r.id, {0, 0, 0, 1})};
        auto* rope = ropeObject->AddComponent<RopeController>();
        rope->Configure(handles[0], handles[1], r.id, r.settings, r.layer, tube);
        rope->SetReach(r.Reach());
        rope->SetStartOffsets(layout[ropes.size()]);
        // A short burst of sparks along the rope as it is gathered up: slow and small, so that
        // they trace the rope rather than fly off it.
        auto* burst = ropeObject->AddComponent<engine::render::ParticleEffect>();
        burst->burstCount = 36;
        burst->speed = 0.9f;
        burst->lifetime = 0.4f;
        burst->startSize = 0.09f;
        rope->SetCollectBurst(burst);
        ropes.push_back(rope);
    }
    levelStage->SetRopes(ropes);
    for (int c : stage.crumbling) {
        engine::SceneObject* socket = root->Find(Numbered("Socket", c));
        auto* target = socket ? socket->GetComponent<RopeHandleTarget>() : nullptr;
        if (target) socket->AddComponent<CrumblingSocket>()->Make(*target, ropes);
    }
    // Padlocks, once the key ropes exist: each closes its socket until its key rope goes.
    for (std::size_t l = 0; l < stage.locks.size(); ++l) {
        const Game::Level::SocketLock& lock = stage.locks[l];
        engine::SceneObject* socket = root->Find(Numbered("Socket", lock.socket));
        auto* target = socket ? socket->GetComponent<RopeHandleTarget>() : nullptr;
        if (!target || lock.rope < 0 || lock.rope >= static_cast<int>(ropes.size())) continue;
        socket->AddComponent<Padlock>()->Lock(*target, *ropes[static_cast<std::size_t>(lock.rope)],
                                              static_cast<int>(l));
    }

    engine::SceneObject* camera =
        Child(*root, "StageCamera", stage.boardPosition + stage.camera.position);
    camera->GetTransform().SetEulerAngles(stage.camera.rotation);
    camera->AddComponent<engine::VirtualCamera>()->fieldOfView = stage.camera.fieldOfView;
    // The level file's height is for one screen; the framing fits the sockets to the one it is on.
    const Scripts::StageCameraFraming::Frame2D frame = Scripts::StageCameraFraming::FrameOf(stage);
    camera->AddComponent<Scripts::StageCameraFraming>()->Configure(frame.center, frame.size,
                                                                   stage.camera.fieldOfView);
    levelStage->SetStageCamera(camera);
    return levelStage;
}

// Builds the wall, the hang surface, both node lists, the outline and the camera, then passes the
// camera and nodes to the view. Nodes keep the order of the data, so index i in a list is node i
// of the file.
Scripts::PictureView* BuildPicture(engine::SceneObject& parent, const PictureData& pic) {
    engine::SceneObject* root = Child(parent, "Picture", pic.wallPosition);
    auto* view = root->AddComponent<Scripts::PictureView>();

    // The wall is 0.2 thick and centred 0.1 behind the wall position, which puts its front face
    // exactly there. Smaller z is nearer the viewer throughout this function.
    engine::SceneObject* wall = Child(*root, "Wall", pic.wallPosition + glm::vec3(0, 0, 0.1f));
    wall->GetTransform().SetLocalScale({pic.wallSize.x, pic.wallSize.y, 0.2f});
    Mesh(*wall, Shape::Box, pic.wallColor);

    // The surface a hanging end is carried over, just in front of the wall and the nodes.
    engine::ColliderDesc hang;
    // These are half sizes: a wall of 6 by 8 gives 5 by 7, so the surface reaches 2 past each side
    // and 3 past the top and bottom. An end carried a little off the wall still has something
    // under it.
    hang.shape =
        engine::Shape::Box({pic.wallSize.x * 0.5f + 2.0f, pic.wallSize.y * 0.5f + 3.0f, 0.02f});
    // Subtracting the offset moves the surface towards the viewer; a negative offset would put it
    // inside the wall.
    hang.pose.position = pic.wallPosition - glm::vec3(0, 0, pic.hangSurfaceOffset);
    hang.layer = engine::Layers::kPictureHang;
    // The surface is for carrying ends only. With particle collision on, it would also get in the
    // way of the cables hanging there.
    hang.collidesWithParticles = false;
    wall->AddComponent<engine::WorldCollider>()->Create(hang);

    auto nodes = [&](const std::vector<NodeData>& list, const char* prefix) {
        std::vector<RopeHandleTargetColored*> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            engine::SceneObject* n =
                Child(*root, Numbered(prefix, static_cast<int>(i)), pic.NodePosition(list[i]));
            // Facing the camera: the node's up axis points out of the wall.
            n->GetTransform().SetRotation(
                engine::LookRotation(glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)));
            n->SetLayer(engine::Layers::kRopeHandleTarget);
            engine::SceneObject* disc = Child(*n, "Disc", pic.NodePosition(list[i]));
            disc->GetTransform().SetRotation(n->GetTransform().Rotation());
            disc->GetTransform().SetLocalScale(glm::vec3(0.35f));
            MeshRenderer* face = Mesh(*disc, Shape::Disc, {1, 1, 1, 1});
            // The two effects are separate components on the same node: the spark keeps the
            // default kind, and the glow is switched to its own kind on the next lines.
            auto* spark = n->AddComponent<engine::render::ParticleEffect>();
            auto* glow = n->AddComponent<engine::render::ParticleEffect>();
            glow->kind = engine::render::ParticleEffect::Kind::Glow;
            auto* node = n->AddComponent<RopeHandleTargetColored>();
            node->SetColor(list[i].color);
            node->SetSparkParticle(spark);
            node->SetLook(face, glow);
            out.push_back(node);
        }
        return out;
    };
    auto first = nodes(pic.nodes1, "Node1_");
    auto second = nodes(pic.nodes2, "Node2_");

    // The figure's faint outline on the wall: a thin line from each first node to the second
    // node of its colour, where a cable will hang once plugged. The player sees what they are
    // building; the plugged cables then draw over it.
    std::vector<bool> taken(pic.nodes2.size(), false);
    const glm::vec4 faint = glm::mix(pic.wallColor, glm::vec4(1.0f), 0.22f);
    for (std::size_t i = 0; i < pic.nodes1.size(); ++i) {
        for (std::size_t j = 0; j < pic.nodes2.size(); ++j) {
            // A colour and its second shade ("Pink", "Pink2") are one cable's two ends.
            auto family = [](RopeColors c) { return static_cast<int>(c) / 2; };
            // Each second node serves one line only. Colours are compared by half their enum
            // value, so 4 and 5 both give 2 and match, while 5 and 6 do not. The first free match
            // in file order wins, the same pairing the level checker makes in IntendedSecondNodes.
            if (taken[j] || family(pic.nodes2[j].color) != family(pic.nodes1[i].color)) continue;
            taken[j] = true;
            const glm::vec2 a = pic.nodes1[i].position, b = pic.nodes2[j].position;
            const glm::vec2 d = b - a;
            const float length = glm::length(d);
            // Two nodes at the same spot have no direction to draw along, so no line is made. The
            // second node stays taken, and the pairing of later nodes is unaffected.
            if (length <= 1e-4f) break;
            // The line is 0.01 thick, so a centre 0.006 in front of the wall leaves its back face
            // 0.001 clear of it. Flush faces would flicker.
            const glm::vec3 mid = pic.wallPosition + glm::vec3((a + b) * 0.5f, -0.006f);
            engine::SceneObject* line = Child(*root, Numbered("Outline", static_cast<int>(i)), mid);
            // The box is long along its own x axis and is turned about z to run from one node to
            // the other. From (0, 0) to (1, 1) the angle is 45 degrees and the length about 1.41.
            line->GetTransform().SetRotation(
                glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0, 0, 1)));
            line->GetTransform().SetLocalScale({length, 0.035f, 0.01f});
            Mesh(*line, Shape::Box, faint)->castsShadow = false;
            break;
        }
    }

    // The picture camera follows the wall from its offset; the final animation pulls it back.
    engine::SceneObject* camera = Child(*root, "PictureCamera", pic.camera.position);
    camera->GetTransform().SetEulerAngles(pic.camera.rotation);
    auto* vcam = camera->AddComponent<engine::VirtualCamera>();
    vcam->fieldOfView = pic.camera.fieldOfView;
    vcam->follow = root;
    // The offset is taken from the wall position, where the root stands, so following it starts at
    // the position given in the file. A wall at z 10 and a camera at z 2 give an offset of -8 in
    // z.
    vcam->followOffset = pic.camera.position - pic.wallPosition;
    view->Configure(camera, first, second);
    return view;
}

// The behaviour is added to the root first but configured last, when the stages, the picture and
// the light it is given all exist. Stages are passed in file order.
void BuildLevel(engine::SceneObject& root, const LevelData& level) {
    auto* behaviour = root.AddComponent<Scripts::TanglewireLevelBehaviour>();
    std::vector<Scripts::LevelStage*> stages;
    for (std::size_t i = 0; i < level.stages.size(); ++i) {
        stages.push_back(BuildStage(root, level.stages[i], static_cast<int>(i)));
    }
    Scripts::PictureView* picture = BuildPicture(root, level.picture);

    engine::SceneObject* lightObject = Child(root, "Light", glm::vec3(0, 10, 0));
    lightObject->GetTransform().SetEulerAngles(level.light.rotation);
    auto* light = lightObject->AddComponent<engine::render::Light>();
    light->color = level.light.color;
    light->intensity = level.light.intensity;
    // Ambient light belongs to the runtime's shared render settings, not to this level's objects,
    // so building a level replaces the value set by whatever was built before it.
    engine::Runtime::Current().GetService<engine::render::RenderSettings>().ambientLight =
        level.light.ambient;

    // The data's top and horizon colours are used as they are, and the bottom is the horizon at
    // half brightness: (0.8, 0.6, 0.4) becomes (0.4, 0.3, 0.2).
    behaviour->SetSkybox(
        engine::render::RenderSettings::MakeSky({.top = glm::vec3(level.sky.top),
                                                 .horizon = glm::vec3(level.sky.horizon),
                                                 .bottom = glm::vec3(level.sky.horizon) * 0.5f}));
    behaviour->Configure(stages, picture, light);
}

}  // namespace Game::Level
