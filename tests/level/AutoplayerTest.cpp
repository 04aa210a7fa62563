// The autoplayer on real levels with real ropes, its finger wired straight to the rope input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "level/Autoplayer.h"
#include "level/LevelAsset.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeManager.h"
#include "ropes/TanglewireInputManager.h"

namespace {

using namespace Game::Level;
using namespace Game::Level::Scripts;
using namespace Game::RopeSystem::Scripts;

class DirectFinger : public Finger {
public:
    DirectFinger(engine::Runtime& rt, RopeManager& m) : rt_(rt), manager_(m) {}
    void Press(glm::vec2 v) override {
        Point(v, true);
        if (RopeHandle* h = TanglewireInputManager::HandleUnder(v))
            manager_.OnRopeHandleSelected(h);
    }
    void Move(glm::vec2 v) override {
        Point(v, true);
        if (manager_.HasSelectedHandle()) manager_.OnRopeHandleMoved(v);
    }
    void Release() override {
        manager_.OnTouchEnd();
        engine::PointerDevice::Get().SetContact(0, false,
                                                engine::PointerDevice::Get().Current(0).position);
    }
    void Frame() override { rt_.Frame(1.0f / 60.0f); }

private:
    void Point(glm::vec2 v, bool down) {
        engine::PointerDevice::Get().SetContact(0, down,
                                                {v.x * static_cast<float>(rt_.screen.width),
                                                 v.y * static_cast<float>(rt_.screen.height)});
    }
    engine::Runtime& rt_;
    RopeManager& manager_;
};

AutoplayResult PlayLevel(const std::string& name) {
    engine::Runtime rt;
    auto asset = engine::Resources::Get().TryLoad<LevelAsset>("Levels/" + name);
    EXPECT_TRUE(asset.ok() && asset.value());
    if (!asset.ok() || !asset.value()) return {};
    engine::SceneObject* root = asset.value()->objectTemplate->Instantiate();
    auto* level = root->GetComponent<TanglewireLevelBehaviour>();
    auto* cam = rt.CreateObject("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::CameraBrain>();
    auto* manager = rt.CreateObject("RopeManager")->AddComponent<RopeManager>();
    RopeManager::CurrentLevel = [level] { return level; };
    for (auto* r : rt.FindAll<RopeController>(true)) r->Initialize({0, 0, 0, 1});
    level->Initialize();
    bool victory = false;
    level->Picture()->VictoryRequested.Subscribe([&] { victory = true; });
    DirectFinger finger(rt, *manager);
    Autoplayer player(*level, asset.value()->data, finger, [&] { return victory; });
    AutoplayResult r = player.Play(240.0);
    RopeManager::CurrentLevel = nullptr;
    return r;
}

// The first levels, one of two stages among them, from the first stage to the victory request.
// The whole game is played through the driver by tests/scripts/autoplay_all_levels.tws.
TEST(Autoplayer, FinishesLevelsThroughTheFinger) {
    engine::Log::SetEcho(false);
    const std::vector<std::string> names = {"Level000", "Level001", "Level006"};
    for (const std::string& name : names) {
        AutoplayResult r = PlayLevel(name);
        std::printf("%s moves %d par %d cables %d game %.1f s replans %d %s\n", name.c_str(),
                    r.moves, r.par, r.cableMoves, r.gameSeconds, r.replans, r.failure.c_str());
        EXPECT_TRUE(r.finished) << name << ": " << r.failure;
    }
    engine::Log::SetEcho(true);
}

// Boards where the physics used to part from the puzzle the planner plays: plugs resting on other
// ropes' lines at the start (laid on the wrong side of them, the ropes hooked each other when
// moved) and a collected rope that, collapsing out of sight, snagged the others and sent every
// drag back. The autoplayer follows its plan there at par.
TEST(Autoplayer, OnCrowdedBoardsThePhysicsFollowsThePlan) {
    engine::Log::SetEcho(false);
    for (const char* name : {"Level002", "Level005", "Level010"}) {
        AutoplayResult r = PlayLevel(name);
        EXPECT_TRUE(r.finished) << name << ": " << r.failure;
        EXPECT_LE(r.moves, r.par) << name;
    }
    engine::Log::SetEcho(true);
}

}  // namespace
