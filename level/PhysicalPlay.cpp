// Playing a level with the real ropes; see PhysicalPlay.h.
#include "level/PhysicalPlay.h"

#include <optional>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "level/LevelBuilder.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeManager.h"
#include "ropes/TanglewireInputManager.h"

namespace Game::Level {
namespace {

using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;
using Game::RopeSystem::Scripts::RopeManager;
using Game::RopeSystem::Scripts::TanglewireInputManager;

// The pointer of the runtime, and the rope manager's handlers called as the input manager would.
class DirectFinger : public Finger {
public:
    DirectFinger(engine::Runtime& rt, RopeManager& m) : rt_(rt), manager_(m) {}
    void Press(glm::vec2 v) override {
        Point(v);
        if (RopeHandle* h = TanglewireInputManager::HandleUnder(v))
            manager_.OnRopeHandleSelected(h);
    }
    void Move(glm::vec2 v) override {
        Point(v);
        if (manager_.HasSelectedHandle()) manager_.OnRopeHandleMoved(v);
    }
    void Release() override {
        manager_.OnTouchEnd();
        engine::PointerDevice::Get().SetContact(0, false,
                                                engine::PointerDevice::Get().Current(0).position);
    }
    void Frame() override { rt_.Frame(1.0f / 60.0f); }

private:
    void Point(glm::vec2 v) {
        engine::PointerDevice::Get().SetContact(0, true,
                                                {v.x * static_cast<float>(rt_.screen.width),
                                                 v.y * static_cast<float>(rt_.screen.height)});
    }
    engine::Runtime& rt_;
    RopeManager& manager_;
};

}  // namespace

AutoplayResult PlayWithPhysics(const LevelData& level, double limitSeconds) {
    // Inside the game (an endless level made while the player waits) the game's runtime and its
    // static state stay as they are around this one.
    std::optional<engine::Runtime> runtime;
    if (engine::Runtime::HasCurrent()) {
        runtime.emplace(engine::Runtime::Nested{});
    } else {
        runtime.emplace();
    }
    engine::Runtime& rt = *runtime;
    const LevelData data = level;
    auto objectTemplate = engine::ObjectTemplate::FromBuilder(
        data.name, [data](engine::SceneObject& root) { BuildLevel(root, data); });
    engine::SceneObject* root = objectTemplate->Instantiate();
    auto* behaviour = root->GetComponent<Scripts::TanglewireLevelBehaviour>();
    auto* cam = rt.CreateObject("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::CameraBrain>();
    auto* manager = rt.CreateObject("RopeManager")->AddComponent<RopeManager>();
    // The game may be running around this play (an endless level being made): its link to its
    // own level comes back afterwards.
    auto outerLevel = RopeManager::CurrentLevel;
    RopeManager::CurrentLevel = [behaviour] { return behaviour; };
    for (auto* r : rt.FindAll<RopeController>(true)) r->Initialize({0, 0, 0, 1});
    behaviour->Initialize();
    bool victory = false;
    behaviour->Picture()->VictoryRequested.Subscribe([&] { victory = true; });
    DirectFinger finger(rt, *manager);
    Autoplayer player(*behaviour, data, finger, [&] { return victory; });
    AutoplayResult result = player.Play(limitSeconds);
    RopeManager::CurrentLevel = outerLevel;
    return result;
}

}  // namespace Game::Level
