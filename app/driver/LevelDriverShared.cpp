// The level being played as the level driver's files see it (LevelDriverShared.h).
#include "app/driver/LevelDriverShared.h"

#include <cstdio>

#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "gamecycle/LevelManager.h"
#include "level/EndlessLevels.h"
#include "level/LevelAsset.h"
#include "level/LevelStage.h"
#include "level/OwnLevelPlay.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"

namespace tanglewire::driver::level {

using Game::RopeSystem::Scripts::RopeColorConfig;

TanglewireLevelBehaviour* Level() {
    auto* manager = Game::LevelSystem::LevelManager::Instance();
    return manager ? manager->GameSpecificLevel() : nullptr;
}

std::string LevelName() {
    TanglewireLevelBehaviour* level = Level();
    return level ? level->Owner().Name() : std::string();
}

std::vector<RopeController*> AllRopes() {
    std::vector<RopeController*> out;
    if (TanglewireLevelBehaviour* level = Level()) {
        for (const auto& stage : level->Stages()) {
            if (stage) {
                for (RopeController* r : stage->Ropes()) out.push_back(r);
            }
        }
    }
    return out;
}

RopeController* FindRope(const std::string& id) {
    // The current stage's rope of that id first (ids may repeat across stages).
    if (TanglewireLevelBehaviour* level = Level(); level && level->CurrentStage()) {
        for (RopeController* r : level->CurrentStage()->Ropes()) {
            if (r->RopeId() == id) return r;
        }
    }
    for (RopeController* r : AllRopes()) {
        if (r->RopeId() == id) return r;
    }
    return nullptr;
}

bool Plugged(const RopeController* r) {
    return r->IsHanged() && r->Handle2() && r->Handle2()->ConnectedTargetInPictureMode() != nullptr;
}

nlohmann::json Vec(glm::vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Where a point is on the screen now, as the finger would press it: viewport 0..1 from the
// bottom left (null without a camera). Lets a tool outside the game aim at a rope end.
nlohmann::json ViewportOf(glm::vec3 world) {
    engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return nullptr;
    const glm::vec3 v = camera->WorldToViewportPoint(world);
    return nlohmann::json::array({v.x, v.y});
}

std::string ColorText(const glm::vec4& c) {
    char b[64];
    std::snprintf(b, sizeof b, "[%.3g, %.3g, %.3g, %.3g]", c.r, c.g, c.b, c.a);
    return b;
}

std::string ColorName(const glm::vec4& c) {
    for (int i = 0; i < RopeColorConfig::kCount; i += 2) {
        auto key = static_cast<Game::RopeSystem::Scripts::RopeColors>(i);
        if (RopeColorConfig::SameColor(c, RopeColorConfig::GetColorOf(key)))
            return std::string(RopeColorConfig::NameOf(key));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c.r * 255),
                  static_cast<int>(c.g * 255), static_cast<int>(c.b * 255));
    return buf;
}

// Another extension's condition or command by name (the UI's "interactable" and "click").
bool Holds(const std::string& keyword, const Args& args) {
    for (const ConditionDef& c : Conditions()) {
        if (c.keyword == keyword) return c.evaluate(args).holds;
    }
    return false;
}
bool Run(DriverContext& context, const std::string& name, const Args& args) {
    for (const CommandDef& c : Commands()) {
        if (c.name == name) return c.run(context, args).ok;
    }
    return false;
}
bool WaitFor(DriverContext& context, const std::function<bool()>& done, double seconds) {
    const double end = engine::GameTime().time + seconds;
    while (!done()) {
        if (engine::GameTime().time > end || context.QuitRequested()) return false;
        context.Frame();
    }
    return true;
}

// The level's data as the game loaded it, or what is wrong. A made level (endless, daily) is
// the one the game made; it has no file.
std::string LevelDataOf(const std::string& name, Game::Level::LevelData& data) {
    if (auto made = Game::Level::CurrentGenerated(); made && made->name == name) {
        data = *made;
        return {};
    }
    if (auto own = Game::Level::CurrentOwnLevel(); own && own->name == name) {
        data = *own;
        return {};
    }
    if (Game::Level::EndlessNumber(name) > 0 || Game::Level::DailyDay(name) >= 0)
        return "expected the made level " + name + " to be the one being played";
    auto asset = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/" + name);
    if (!asset || !asset.value()) return "expected the level file of " + name;
    data = asset.value()->data;
    return {};
}

// Levels the autoplayer or the hints finished in this run with more moves than par.
int& OverPar() {
    return engine::ResettableStatic<int, struct OverParOwner>();
}

// Levels the autoplayer or the hint hand has won in fewer moves than par so far (the
// `beaten_par` condition): par is the fewest the rules allow, so ropes that keep to the rules
// never let it happen.
int& BeatenPar() {
    static int count = 0;
    return count;
}
void CountAgainstPar(int moves, int par) {
    if (par >= 0 && moves < par) ++BeatenPar();
}

const char* HintStateName(PlayerAids::HintState s) {
    switch (s) {
        case PlayerAids::HintState::Hidden:
            return "hidden";
        case PlayerAids::HintState::Planning:
            return "planning";
        case PlayerAids::HintState::Showing:
            return "showing";
        case PlayerAids::HintState::NotFound:
            return "notfound";
        case PlayerAids::HintState::OffPlan:
            return "undo";
    }
    return "hidden";
}

// "a-b c-d ...": the sockets under both handles of every rope of the running stage, in the
// stage's order; "x" for a collected rope, "?" for a handle on no socket.
std::string BoardText() {
    PlayerAids* aids = PlayerAids::Instance();
    if (!aids) return "none";
    std::string out;
    for (const Game::Level::ObservedRope& r : aids->ObserveBoard()) {
        if (!out.empty()) out += ' ';
        if (r.collected) {
            out += 'x';
            continue;
        }
        auto socket = [](int s) { return s < 0 ? std::string("?") : std::to_string(s); };
        out += socket(r.ends[0]) + "-" + socket(r.ends[1]);
    }
    return out;
}

glm::vec2 ToViewport(glm::vec2 screen) {
    const auto& size = engine::Runtime::Current().screen;
    return screen / glm::vec2(static_cast<float>(size.width), static_cast<float>(size.height));
}

}  // namespace tanglewire::driver::level
