// The driver's view of the level: conditions and dump entries for the level, its stage, picture
// mode and every rope; the `drag` command (press, move, release on a rope end) and `autoplay`
// (the autoplayer finishes the current level through the finger).
#include <cstdio>
#include <sstream>

#include "app/driver/DriverExtensions.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "gamecycle/LevelManager.h"
#include "level/Autoplayer.h"
#include "level/LevelAsset.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"

namespace tanglewire::driver {
namespace {

using Game::Level::Scripts::TanglewireLevelBehaviour;
using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;

class ContextFinger : public Game::Level::Finger {
public:
    explicit ContextFinger(DriverContext& c) : c_(c) {}
    void Press(glm::vec2 v) override { c_.Press(v); }
    void Move(glm::vec2 v) override { c_.Move(v); }
    void Release() override { c_.Release(); }
    void Frame() override { c_.Frame(); }

private:
    DriverContext& c_;
};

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

nlohmann::json Vec(glm::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

std::string ColorName(const glm::vec4& c) {
    for (int i = 0; i < RopeColorConfig::kCount; i += 2) {
        auto key = static_cast<Game::RopeSystem::Scripts::RopeColors>(i);
        if (RopeColorConfig::SameColor(c, RopeColorConfig::GetColorOf(key))) return std::string(RopeColorConfig::NameOf(key));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                  static_cast<int>(c.b * 255));
    return buf;
}

std::string CheckEquals(const Args& args) {
    return args.size() == 2 && args[0] == "==" ? std::string() : std::string("expected \"KEYWORD == VALUE\"");
}

const bool kLevelCondition = RegisterCondition(
    {"level", "level == LevelNNN", CheckEquals,
     [](const Args& args) -> ConditionOutcome { return {LevelName() == args[1], "level " + LevelName()}; }});

const bool kStageCondition = RegisterCondition(
    {"stage", "stage == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
         TanglewireLevelBehaviour* level = Level();
         const std::string now = level ? std::to_string(level->CurrentStageIndex()) : "none";
         return {now == args[1], "stage " + now};
     }});

const bool kPictureCondition = RegisterCondition(
    {"picture", "picture == on|off|victory",
     [](const Args& args) -> std::string {
         return args.size() == 2 && args[0] == "==" && (args[1] == "on" || args[1] == "off" || args[1] == "victory")
                    ? std::string()
                    : std::string("expected \"picture == on\", \"picture == off\" or \"picture == victory\"");
     },
     [](const Args& args) -> ConditionOutcome {
         TanglewireLevelBehaviour* level = Level();
         std::string now = !level ? "none"
                           : level->Picture() && level->Picture()->VictoryWasRequested() ? "victory"
                           : level->IsInPictureState() ? "on"
                                                       : "off";
         bool holds = now == args[1] || (args[1] == "on" && now == "victory");
         return {holds, "picture " + now};
     }});

const bool kRopeCondition = RegisterCondition(
    {"rope", "rope ROPE collected|hanged|plugged",
     [](const Args& args) -> std::string {
         return args.size() == 2 && (args[1] == "collected" || args[1] == "hanged" || args[1] == "plugged")
                    ? std::string()
                    : std::string("expected \"rope ROPE collected|hanged|plugged\"");
     },
     [](const Args& args) -> ConditionOutcome {
         RopeController* r = FindRope(args[0]);
         if (!r) return {false, "no rope " + args[0]};
         bool holds = args[1] == "collected" ? r->IsCollectingCompleted()
                      : args[1] == "hanged"  ? r->IsHanged()
                                             : Plugged(r);
         return {holds, args[0] + " not " + args[1]};
     }});

const bool kDump = RegisterDumpSection("level", [] {
    nlohmann::json out = nlohmann::json::object();
    TanglewireLevelBehaviour* level = Level();
    if (!level) return nlohmann::json(nullptr);
    out["name"] = LevelName();
    out["stage"] = level->CurrentStageIndex();
    out["stages"] = level->Stages().size();
    out["picture"] = level->IsInPictureState();
    out["victoryRequested"] = level->Picture() && level->Picture()->VictoryWasRequested();
    nlohmann::json ropes = nlohmann::json::array();
    for (std::size_t s = 0; s < level->Stages().size(); ++s) {
        if (!level->Stages()[s]) continue;
        for (RopeController* r : level->Stages()[s]->Ropes()) {
            nlohmann::json handles = nlohmann::json::array();
            for (RopeHandle* h : {r->Handle1(), r->Handle2()}) {
                handles.push_back({{"position", Vec(h->GetTransform().Position())},
                                   {"settled", h->IsSettled()},
                                   {"stabilized", h->IsSettledAndStabilized()}});
            }
            ropes.push_back({{"id", r->RopeId()},
                             {"stage", s},
                             {"color", ColorName(r->BaseColor())},
                             {"collected", r->IsCollectingCompleted()},
                             {"collecting", r->IsCollectionStarted()},
                             {"hanged", r->IsHanged()},
                             {"plugged", Plugged(r)},
                             {"handles", handles}});
        }
    }
    out["ropes"] = ropes;
    return out;
});

// TARGET: socket:N of the rope's stage, node:N of the picture's second-end nodes, or X,Y,Z.
bool ResolveTarget(const std::string& text, RopeController* rope, glm::vec3& out, std::string& error) {
    TanglewireLevelBehaviour* level = Level();
    auto index = [&](const std::string& prefix, int& n) {
        if (text.rfind(prefix, 0) != 0) return false;
        try {
            n = std::stoi(text.substr(prefix.size()));
            return true;
        } catch (...) {
            return false;
        }
    };
    int n = 0;
    if (index("socket:", n)) {
        engine::SceneObject* stageObject = rope->Owner().Parent();
        char name[32];
        std::snprintf(name, sizeof name, "Socket%02d", n);
        engine::SceneObject* socket = stageObject ? stageObject->Find(name) : nullptr;
        if (!socket) {
            error = "no " + text + " in the rope's stage";
            return false;
        }
        out = socket->GetTransform().Position();
        return true;
    }
    if (index("node:", n)) {
        auto nodes = level && level->Picture() ? level->Picture()->Handle2Targets() : decltype(level->Picture()->Handle2Targets()){};
        if (n < 0 || n >= static_cast<int>(nodes.size())) {
            error = "no " + text + " in the picture";
            return false;
        }
        out = nodes[static_cast<std::size_t>(n)]->GetTransform().Position();
        return true;
    }
    std::stringstream ss(text);
    char c1 = 0, c2 = 0;
    if (ss >> out.x >> c1 >> out.y >> c2 >> out.z && c1 == ',' && c2 == ',') return true;
    error = "expected socket:N, node:N or X,Y,Z as the target, found " + text;
    return false;
}

const bool kDrag = RegisterCommand(
    {"drag", "drag ROPE HANDLE TARGET",
     [](const Args& args) -> std::string {
         if (args.size() != 3) return "expected \"drag ROPE HANDLE TARGET\"";
         if (args[1] != "1" && args[1] != "2") return "expected HANDLE 1 or 2, found " + args[1];
         return {};
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         RopeController* rope = FindRope(args[0]);
         if (!rope) return {false, "expected a rope " + args[0] + " in the level, found none"};
         RopeHandle* handle = args[1] == "1" ? rope->Handle1() : rope->Handle2();
         glm::vec3 target;
         std::string error;
         if (!ResolveTarget(args[2], rope, target, error)) return {false, error};
         ContextFinger finger(context);
         const bool picture = Level() && Level()->IsInPictureState();
         const glm::vec3 aim = picture ? target : target + glm::vec3(0, 1, 0);
         Game::Level::Autoplayer::DragOnce(finger, handle->GetTransform().Position(), target, [&] {
             const glm::vec3 p = handle->GetTransform().Position();
             return picture ? glm::length(glm::vec2(p - aim)) < 0.12f
                            : glm::length(glm::vec2(p.x - aim.x, p.z - aim.z)) < 0.12f;
         });
         for (int i = 0; i < 12; ++i) context.Frame();  // the snap takes 0.1 s
         return {};
     }});

const bool kAutoplay = RegisterCommand(
    {"autoplay", "autoplay [SECONDS]",
     [](const Args& args) -> std::string {
         if (args.size() > 1) return "expected \"autoplay\" or \"autoplay SECONDS\"";
         if (args.size() == 1) {
             try {
                 if (std::stod(args[0]) <= 0) return "expected a positive number of seconds";
             } catch (...) {
                 return "expected a number of seconds, found " + args[0];
             }
         }
         return {};
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         const double limit = args.empty() ? 600.0 : std::stod(args[0]);
         TanglewireLevelBehaviour* level = Level();
         if (!level) return {false, "expected a level being played, found none"};
         auto asset = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/" + LevelName());
         if (!asset || !asset.value()) return {false, "expected the level file of " + LevelName()};
         ContextFinger finger(context);
         Game::Level::Autoplayer player(*level, asset.value()->data, finger, [] {
             TanglewireLevelBehaviour* l = Level();
             return l && l->Picture() && l->Picture()->VictoryWasRequested();
         });
         Game::Level::AutoplayResult r = player.Play(limit);
         char line[160];
         std::snprintf(line, sizeof line, "%s moves %d par %d cables %d game %.1f s%s", LevelName().c_str(),
                       r.moves, r.par, r.cableMoves, r.gameSeconds, r.finished ? "" : " NOT FINISHED");
         context.Print(line);
         if (!r.finished) return {false, "expected " + LevelName() + " finished, found it " + r.failure};
         return {};
     }});

}  // namespace
}  // namespace tanglewire::driver
