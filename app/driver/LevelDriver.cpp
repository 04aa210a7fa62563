// The driver's view of the level: conditions and dump entries for the level, its stage, picture
// mode and every rope; the `drag` command (press, move, release on a rope end) and `autoplay`
// (the autoplayer finishes the current level through the finger).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "app/driver/DriverExtensions.h"
#include "app/driver/ScreenshotDriver.h"
#include "app/driver/ScriptCommands.h"
#include "app/driver/UiDriver.h"
#include "camera/TalCameraManager.h"
#include "data/BoardTheme.h"
#include "data/GameConfiguration.h"
#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/CustomSceneManager.h"
#include "gamecycle/LevelManager.h"
#include "gamecycle/PlayerAids.h"
#include "level/Autoplayer.h"
#include "level/EndlessLevels.h"
#include "level/LevelAsset.h"
#include "level/LevelChecker.h"
#include "level/LevelStage.h"
#include "level/OwnLevelPlay.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ropes/TanglewireInputManager.h"
#include "ui/TalUIManager.h"
#include "ui/screens/GuideUIController.h"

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

// The rope's tension as the last substep read it, against its limit, and the colour its mesh is
// drawn in (the tension colour while the check runs).
nlohmann::json Tension(const RopeController& r) {
    nlohmann::json out = nlohmann::json::object();
    if (const engine::SolverRope* rope = r.Rope()) {
        float force = 0.0f;
        for (int j = 0; j + 1 < rope->ParticleCount(); ++j)
            force = std::max(force, rope->SegmentForce(j));
        out["force"] = force;
        out["limit"] = r.Settings().tensionLimit;
        out["canMove"] = rope->CanMove();
    }
    if (auto* mesh = r.MeshRenderer(); mesh && mesh->GetMaterial(0)) {
        const glm::vec4 c = mesh->GetMaterial(0)->Color();
        out["drawnColor"] = nlohmann::json::array({c.r, c.g, c.b});
    }
    return out;
}

std::string CheckEquals(const Args& args) {
    return args.size() == 2 && args[0] == "==" ? std::string()
                                               : std::string("expected \"KEYWORD == VALUE\"");
}

const bool kLevelCondition = RegisterCondition(
    {"level", "level == LevelNNN", CheckEquals, [](const Args& args) -> ConditionOutcome {
         return {LevelName() == args[1], "level " + LevelName()};
     }});

const bool kStageCondition = RegisterCondition(
    {"stage", "stage == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
         TanglewireLevelBehaviour* level = Level();
         const std::string now = level ? std::to_string(level->CurrentStageIndex()) : "none";
         return {now == args[1], "stage " + now};
     }});

const bool kPictureCondition = RegisterCondition(
    {"picture", "picture == on|off|victory",
     [](const Args& args) -> std::string {
         return args.size() == 2 && args[0] == "==" &&
                        (args[1] == "on" || args[1] == "off" || args[1] == "victory")
                    ? std::string()
                    : std::string(
                          "expected \"picture == on\", \"picture == off\" or \"picture == "
                          "victory\"");
     },
     [](const Args& args) -> ConditionOutcome {
         TanglewireLevelBehaviour* level = Level();
         std::string now = !level                                                        ? "none"
                           : level->Picture() && level->Picture()->VictoryWasRequested() ? "victory"
                           : level->IsInPictureState()                                   ? "on"
                                                                                         : "off";
         bool holds = now == args[1] || (args[1] == "on" && now == "victory");
         return {holds, "picture " + now};
     }});

std::string LevelDataOf(const std::string& name, Game::Level::LevelData& data);

// The running stage as the board theme THEME would draw it: the board in the theme's colour and
// every rope still on the board in its base colour (the level's own where the theme has none).
ConditionOutcome BoardThemeHolds(const std::string& themeId) {
    auto theme = Talwick::TalwickData::BoardThemes::Find(Talwick::TalwickData::ItemId(themeId));
    if (!theme) return {false, "no board theme " + themeId + " in the item catalogue"};
    TanglewireLevelBehaviour* level = Level();
    Game::Level::Scripts::LevelStage* stage = level ? level->CurrentStage() : nullptr;
    if (!stage) return {false, "no stage running"};
    Game::Level::LevelData data;
    if (std::string error = LevelDataOf(LevelName(), data); !error.empty()) return {false, error};
    const std::size_t index = static_cast<std::size_t>(level->CurrentStageIndex());
    if (index >= data.stages.size()) return {false, "no stage running"};
    const glm::vec4 board = theme->BoardColor.value_or(data.stages[index].boardColor);
    const glm::vec4 rope = theme->RopeColor.value_or(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    auto near = [](const glm::vec4& a, const glm::vec4& b) {
        return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f)));
    };
    engine::SceneObject* boardObject = stage->Owner().Find("Board");
    auto* mesh = boardObject ? boardObject->GetComponent<engine::render::MeshRenderer>() : nullptr;
    const glm::vec4 drawn =
        mesh && mesh->GetMaterial(0) ? mesh->GetMaterial(0)->Color() : glm::vec4(-1);
    if (!near(drawn, board)) return {false, "the board is drawn in " + ColorText(drawn)};
    for (RopeController* r : stage->Ropes()) {
        if (!r->IsCollectionStarted() && !near(r->BaseColor(), rope))
            return {false, r->RopeId() + " is drawn in " + ColorText(r->BaseColor())};
    }
    return {true, ""};
}

const bool kBoardThemeCondition = RegisterCondition(
    {"board_theme", "board_theme THEME",
     [](const Args& args) -> std::string { return ExpectArgs(args, 1, "board_theme THEME"); },
     [](const Args& args) -> ConditionOutcome { return BoardThemeHolds(args[0]); }});

const bool kRopeCondition = RegisterCondition(
    {"rope", "rope ROPE collected|hanged|plugged",
     [](const Args& args) -> std::string {
         return args.size() == 2 &&
                        (args[1] == "collected" || args[1] == "hanged" || args[1] == "plugged")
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
                                   {"viewport", ViewportOf(h->GetTransform().Position())},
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
                             {"tension", Tension(*r)},
                             {"handles", handles}});
        }
    }
    out["ropes"] = ropes;
    // The targets of a drag (the drag command's socket:N and node:N) where they are now.
    nlohmann::json sockets = nlohmann::json::array();
    if (level->CurrentStage()) {
        engine::SceneObject& stage = level->CurrentStage()->Owner();
        for (int n = 0;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Socket%02d", n);
            engine::SceneObject* socket = stage.Find(name);
            if (!socket) break;
            const glm::vec3 p = socket->GetTransform().Position();
            sockets.push_back({{"index", n}, {"position", Vec(p)}, {"viewport", ViewportOf(p)}});
        }
    }
    out["sockets"] = sockets;
    nlohmann::json nodes = nlohmann::json::array();
    if (level->Picture()) {
        const auto targets = level->Picture()->Handle2Targets();
        for (std::size_t n = 0; n < targets.size(); ++n) {
            const glm::vec3 p = targets[n]->GetTransform().Position();
            nodes.push_back({{"index", n},
                             {"color", ColorName(targets[n]->Color())},
                             {"position", Vec(p)},
                             {"viewport", ViewportOf(p)}});
        }
    }
    out["nodes"] = nodes;
    return out;
});

// TARGET: socket:N of the rope's stage, node:N of the picture's second-end nodes, or X,Y,Z.
bool ResolveTarget(const std::string& text, RopeController* rope, glm::vec3& out,
                   std::string& error) {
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
        auto nodes = level && level->Picture() ? level->Picture()->Handle2Targets()
                                               : decltype(level->Picture()->Handle2Targets()){};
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

// `drag` and `hold` name a rope, one of its handles and a target alike.
std::string CheckRopeHandleTarget(const Args& args, const char* usage) {
    if (args.size() != 3) return std::string("expected \"") + usage + "\"";
    if (args[1] != "1" && args[1] != "2") return "expected HANDLE 1 or 2, found " + args[1];
    return {};
}

struct HandleAndTarget {
    RopeHandle* handle = nullptr;
    glm::vec3 target{0.0f};
};

engine::Result<HandleAndTarget> FindHandleAndTarget(const Args& args) {
    using R = engine::Result<HandleAndTarget>;
    RopeController* rope = FindRope(args[0]);
    if (!rope) return R::Fail("expected a rope " + args[0] + " in the level, found none");
    HandleAndTarget out;
    out.handle = args[1] == "1" ? rope->Handle1() : rope->Handle2();
    std::string error;
    if (!ResolveTarget(args[2], rope, out.target, error)) return R::Fail(error);
    return R::Ok(out);
}

constexpr const char* kDragUsage = "drag ROPE HANDLE TARGET";
const bool kDrag = RegisterCommand(
    {"drag", kDragUsage, [](const Args& args) { return CheckRopeHandleTarget(args, kDragUsage); },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         const auto found = FindHandleAndTarget(args);
         if (!found) return {false, found.error()};
         RopeHandle* handle = found.value().handle;
         const glm::vec3 target = found.value().target;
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

// `hold`: as `drag`, but the finger stays down at the target, for looking at a rope held taut.
constexpr const char* kHoldUsage = "hold ROPE HANDLE TARGET";
const bool kHold = RegisterCommand(
    {"hold", kHoldUsage, [](const Args& args) { return CheckRopeHandleTarget(args, kHoldUsage); },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         const auto found = FindHandleAndTarget(args);
         if (!found) return {false, found.error()};
         RopeHandle* handle = found.value().handle;
         const glm::vec3 target = found.value().target;
         engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
         if (!camera) camera = engine::Camera::Main();
         if (!camera) return {false, "expected a camera, found none"};
         const glm::vec2 a(camera->WorldToViewportPoint(handle->GetTransform().Position()));
         const glm::vec2 b(camera->WorldToViewportPoint(target));
         context.Press(a);
         context.Frame();
         for (int i = 1; i <= 6; ++i) {
             context.Move(glm::mix(a, b, static_cast<float>(i) / 6.0f));
             context.Frame();
         }
         return {};
     }});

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

constexpr const char* kContinue = "VictoryPopup/NextLevelButton";
constexpr const char* kPlay = "MainMenuPanel/PlayButton";
constexpr const char* kEndless = "MainMenuPanel/EndlessButton";
constexpr const char* kDaily = "MainMenuPanel/DailyButton";

bool InMainMenu() {
    return Talwick::CustomSceneManager::CurrentSceneName() ==
               Talwick::CustomSceneManager::MainMenuSceneName &&
           !Talwick::CustomSceneManager::IsChangingScene() && Holds("interactable", {kPlay});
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

const bool kOverParCondition = RegisterCondition(
    {"over_par", "over_par == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
         return {std::to_string(OverPar()) == args[1], "over_par " + std::to_string(OverPar())};
     }});

// Levels the autoplayer or the hint hand has won in fewer moves than par so far (the
// `beaten_par` condition): par is the fewest the rules allow, so ropes that keep to the rules
// never let it happen.
int g_beatenPar = 0;
void CountAgainstPar(int moves, int par) {
    if (par >= 0 && moves < par) ++g_beatenPar;
}

// Plays the level being played to the victory request and prints its line.
CommandOutcome PlayCurrent(DriverContext& context, double limit, std::string* played) {
    TanglewireLevelBehaviour* level = Level();
    if (!level) return {false, "expected a level being played, found none"};
    const std::string name = LevelName();
    if (played) *played = name;
    Game::Level::LevelData data;
    if (std::string error = LevelDataOf(name, data); !error.empty()) return {false, error};
    ContextFinger finger(context);
    Game::Level::Autoplayer player(*level, data, finger, [] {
        TanglewireLevelBehaviour* l = Level();
        return l && l->Picture() && l->Picture()->VictoryWasRequested();
    });
    Game::Level::AutoplayResult r = player.Play(limit);
    char line[160];
    std::snprintf(line, sizeof line, "%s moves %d par %d cables %d game %.1f s%s", name.c_str(),
                  r.moves, r.par, r.cableMoves, r.gameSeconds, r.finished ? "" : " NOT FINISHED");
    context.Print(line);
    if (r.finished) CountAgainstPar(r.moves, r.par);
    if (!r.finished) return {false, "expected " + name + " finished, found it " + r.failure};
    OverPar() += r.moves > r.par ? 1 : 0;
    return {};
}

// From the victory popup through its button back to the main menu.
CommandOutcome Continue(DriverContext& context) {
    if (!WaitFor(
            context, [] { return Holds("interactable", {kContinue}); }, 10.0)) {
        return {false, "expected the victory popup's button, found it missing"};
    }
    for (int attempt = 0; attempt < 5 && Holds("interactable", {kContinue}); ++attempt) {
        WaitFor(
            context, [] { return false; }, 0.3);
        Run(context, "click", {kContinue});
        WaitFor(
            context, [] { return Talwick::CustomSceneManager::IsChangingScene(); }, 2.0);
    }
    if (!WaitFor(context, InMainMenu, 20.0))
        return {false, "expected the main menu after the victory popup"};
    return {};
}

// Taps a main-menu button until the level it opens has loaded. A finger waits for the menu to
// settle, and taps again if the first tap went unheard.
CommandOutcome TapIntoLevel(DriverContext& context, const char* button,
                            const std::string& missing) {
    for (int attempt = 0;
         attempt < 5 && !Talwick::CustomSceneManager::IsChangingScene() && !Level(); ++attempt) {
        WaitFor(
            context, [] { return false; }, 0.5);
        if (Holds("interactable", {button})) Run(context, "click", {button});
        WaitFor(
            context,
            [] { return Talwick::CustomSceneManager::IsChangingScene() || Level() != nullptr; },
            2.0);
    }
    if (!WaitFor(
            context,
            [] { return Level() != nullptr && !Talwick::CustomSceneManager::IsChangingScene(); },
            20.0)) {
        return {false, missing};
    }
    return {};
}

// From the main menu into the selected level.
CommandOutcome StartSelected(DriverContext& context) {
    return TapIntoLevel(context, kPlay, "expected a level after the play button, found none");
}

// From the main menu into the next endless level, through the menu's endless button.
CommandOutcome StartEndless(DriverContext& context) {
    if (!WaitFor(
            context, [] { return InMainMenu() && Holds("interactable", {kEndless}); }, 20.0)) {
        return {false, "expected the main menu's endless button (it opens once Level025 is won)"};
    }
    return TapIntoLevel(context, kEndless,
                        "expected an endless level after the endless button, found none");
}

// From the main menu into the day's puzzle, through the menu's daily button.
CommandOutcome StartDaily(DriverContext& context) {
    if (!WaitFor(
            context, [] { return InMainMenu() && Holds("interactable", {kDaily}); }, 20.0)) {
        return {false, "expected the main menu's daily button"};
    }
    return TapIntoLevel(context, kDaily,
                        "expected the daily puzzle after the daily button, found none");
}

bool InCatalogue(const std::string& level) {
    const auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration()) return false;
    for (const auto& entry : config->LevelConfiguration()->AllLevels()) {
        if (entry.LevelName().HasValue() && entry.LevelName().Value() == level) return true;
    }
    return false;
}

std::string CatalogueRange() {
    const auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration() ||
        config->LevelConfiguration()->AllLevels().empty()) {
        return "none loaded";
    }
    const auto& all = config->LevelConfiguration()->AllLevels();
    return all.front().LevelName().Value() + " ... " + all.back().LevelName().Value();
}

const bool kAutoplay = RegisterCommand(
    {"autoplay", "autoplay [all|selected|LevelNNN|endless N|daily] [SECONDS]",
     [](const Args& args) -> std::string {
         std::size_t i = 0;
         if (i < args.size() && args[i] == "endless") {
             ++i;
             try {
                 if (i >= args.size() || std::stoi(args[i]) <= 0)
                     return "expected \"autoplay endless N\" with N of 1 or more";
             } catch (...) {
                 return "expected \"autoplay endless N\", found " + args[i];
             }
             ++i;
         }
         if (i < args.size() && (args[i] == "all" || args[i] == "selected" || args[i] == "daily" ||
                                 (args[i].rfind("Level", 0) == 0 && args[i].size() == 8))) {
             ++i;
         }
         if (i < args.size()) {
             double seconds = 0;
             if (!ParseNumber(args[i], seconds)) {
                 return "expected \"autoplay [all|LevelNNN] [SECONDS]\", found " + args[i];
             }
             if (!(seconds > 0 && seconds <= kMaxScriptSeconds)) {
                 return "expected a positive number of seconds, at most 10000000";
             }
             ++i;
         }
         return i == args.size() ? std::string()
                                 : std::string("expected \"autoplay [all|LevelNNN] [SECONDS]\"");
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         std::string which;
         double limit = 600.0;
         int endless = 0;
         for (std::size_t k = 0; k < args.size(); ++k) {
             const std::string& a = args[k];
             if (a == "endless") {
                 which = a;
                 endless = std::stoi(args[++k]);
             } else if (a == "all" || a == "selected" || a == "daily" || a.rfind("Level", 0) == 0) {
                 which = a;
             } else {
                 ParseNumber(a, limit);
             }
         }
         const bool hasUi = Talwick::TalwickUi::TalUIManager::Instance() != nullptr;
         if (which.empty()) return PlayCurrent(context, limit, nullptr);
         auto ensurePlaying = [&]() -> CommandOutcome {
             if (Level()) return {};
             if (!hasUi) return {false, "expected a level being played, found none"};
             WaitFor(
                 context, [] { return Level() != nullptr || InMainMenu(); }, 20.0);
             if (Level()) return {};
             if (!InMainMenu()) return {false, "expected a level or the main menu"};
             return StartSelected(context);
         };
         if (which == "selected") {
             // The level the game starts (straight away on a first run, else from the menu).
             if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
             if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
             return hasUi ? Continue(context) : CommandOutcome{};
         }
         if (which == "endless") {
             // The next N endless levels, each started from the main menu's endless button.
             if (!hasUi) return {false, "expected the main menu for endless levels"};
             for (int played = 0; played < endless; ++played) {
                 if (!Level()) {
                     if (CommandOutcome o = StartEndless(context); !o.ok) return o;
                 }
                 if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
                 if (CommandOutcome o = Continue(context); !o.ok) return o;
             }
             return {};
         }
         if (which == "daily") {
             // The day's puzzle (the day the `date` command set, else the device's), from the
             // main menu's daily button.
             if (!hasUi) return {false, "expected the main menu for the daily puzzle"};
             if (!Level()) {
                 if (CommandOutcome o = StartDaily(context); !o.ok) return o;
             }
             if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
             return Continue(context);
         }
         if (which == "all") {
             // Every level once, in the catalogue's order: the main menu always offers the next.
             for (int played = 0; played < 26; ++played) {
                 if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
                 if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
                 if (!hasUi) return {};
                 if (CommandOutcome o = Continue(context); !o.ok) return o;
             }
             return {};
         }
         // One level: play on until that one is won. A level the catalogue lacks is refused
         // before anything is played, as playing on would win (and record) every other level.
         if (!InCatalogue(which)) {
             return {false, "expected a level of the catalogue (" + CatalogueRange() + "), found " +
                                which};
         }
         for (int guard = 0; guard < 27; ++guard) {
             if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
             std::string played;
             if (CommandOutcome o = PlayCurrent(context, limit, &played); !o.ok) return o;
             if (!hasUi) return {};
             if (CommandOutcome o = Continue(context); !o.ok) return o;
             if (played == which) return {};
         }
         return {false, "expected to reach " + which + ", found it never selected"};
     }});

// The calendar day the game takes for today, so that a script plays the daily puzzle and its
// streak of a date of its choosing, the same on every run.
const bool kDate = RegisterCommand(
    {"date", "date YYYY-MM-DD",
     [](const Args& args) -> std::string {
         if (args.size() != 1 || Game::Level::DayFromDate(args[0]) < 0)
             return "expected \"date YYYY-MM-DD\" with a calendar date from 1970 on";
         return {};
     },
     [](DriverContext&, const Args& args) -> CommandOutcome {
         Game::Level::SetTodayOverride(Game::Level::DayFromDate(args[0]));
         return {};
     }});

// --- The picture without the play, for the level gallery ---------------------------------------

// Collects every rope of each stage as the stage starts and plugs each cable into the node the
// figure means for it, as the rope manager plugs a released end, until the final animation has
// asked for the victory popup; then waits while the cables light up.
CommandOutcome LightPicture(DriverContext& context) {
    TanglewireLevelBehaviour* level = Level();
    if (!level || !level->Picture()) return {false, "expected a level being played, found none"};
    Game::Level::LevelData data;
    if (std::string error = LevelDataOf(LevelName(), data); !error.empty()) return {false, error};
    const std::vector<int> second = Game::Level::IntendedSecondNodes(data.picture);
    Game::Level::Scripts::PictureView* picture = level->Picture();
    const auto nodes1 = picture->Handle1Targets();
    const auto nodes2 = picture->Handle2Targets();
    std::vector<RopeController*> plugged;
    const bool lit = WaitFor(
        context,
        [&] {
            if (picture->VictoryWasRequested()) return true;
            if (Game::Level::Scripts::LevelStage* stage = level->CurrentStage()) {
                for (RopeController* r : stage->Ropes()) {
                    if (!r->IsCollectionStarted()) r->Collect();
                }
                return false;
            }
            if (!level->IsInPictureState()) return false;
            for (RopeController* r : AllRopes()) {
                if (!r->IsHanged() || std::find(plugged.begin(), plugged.end(), r) != plugged.end())
                    continue;
                const auto first = std::find(nodes1.begin(), nodes1.end(),
                                             r->Handle1()->ConnectedTargetInPictureMode());
                if (first == nodes1.end()) continue;
                const auto k = static_cast<std::size_t>(first - nodes1.begin());
                if (k >= second.size() || second[k] < 0) continue;
                auto* node = nodes2[static_cast<std::size_t>(second[k])];
                plugged.push_back(r);
                r->Handle2()->GrabSwingingHandle();
                r->Handle2()->SnapTo(node->SnapPosition(), node);
                r->Handle2()->DoOnConnectedToPictureNode(node->Color());
            }
            return false;
        },
        600.0);
    if (!lit)
        return {false, "expected the picture lit, found the level " + LevelName() + " unfinished"};
    // Each cable lights up over a second once the popup is asked for.
    WaitFor(
        context, [] { return false; }, 1.5);
    return {};
}

const bool kLightPicture = RegisterCommand(
    {"light_picture", "light_picture",
     [](const Args& args) -> std::string { return ExpectArgs(args, 0, "light_picture"); },
     [](DriverContext& context, const Args&) -> CommandOutcome { return LightPicture(context); }});

// The picture wall as the camera shows it now, with a rim of the scene around it, without the
// interface over it (the colour symbols on the nodes stay: they are part of the picture).
CommandOutcome PictureShot(const std::string& path, int shrink) {
    engine::OffscreenCanvas* canvas = ScreenshotCanvas();
    if (!canvas) return {false, "expected a run with --render, found none"};
    TanglewireLevelBehaviour* level = Level();
    engine::SceneObject* wall =
        level && level->Picture() ? level->Picture()->Owner().Find("Wall") : nullptr;
    if (!wall) return {false, "expected a level with a picture wall, found none"};
    engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
    if (!camera) camera = engine::Camera::Main();
    if (!camera) return {false, "expected a camera, found none"};
    const auto& screen = engine::Runtime::Current().screen;
    const glm::vec3 c = wall->GetTransform().Position();
    const glm::vec3 size = wall->GetTransform().LocalScale();
    constexpr float kRim = 0.25f;  // wall units of sky around the wall
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (float dx : {-0.5f, 0.5f}) {
        for (float dy : {-0.5f, 0.5f}) {
            const glm::vec3 corner =
                c + glm::vec3(dx * (size.x + 2 * kRim), dy * (size.y + 2 * kRim), -0.5f * size.z);
            const glm::vec3 v = camera->WorldToViewportPoint(corner);
            const glm::vec2 px(v.x * static_cast<float>(screen.width),
                               (1.0f - v.y) * static_cast<float>(screen.height));
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
    }
    engine::CaptureArea area;
    area.x = static_cast<int>(lo.x);
    area.y = static_cast<int>(lo.y);
    area.width = static_cast<int>(hi.x - lo.x);
    area.height = static_cast<int>(hi.y - lo.y);
    area.shrink = shrink;
    std::vector<std::pair<engine::SceneObject*, bool>> hidden;
    auto* ui = Talwick::TalwickUi::TalUIManager::Instance();
    if (engine::SceneObject* root = ui ? ui->Owner().Find("Canvas") : nullptr) {
        for (engine::SceneObject* child : root->Children()) {
            if (child->Name() == "ColorSymbols") continue;
            hidden.emplace_back(child, child->ActiveSelf());
            child->SetActive(false);
        }
    }
    const engine::Status shot = canvas->CapturePart(engine::Runtime::Current(), path, area);
    for (auto& [object, active] : hidden) object->SetActive(active);
    if (!shot) return {false, shot.error()};
    return {};
}

const bool kPictureShot = RegisterCommand(
    {"picture_shot", "picture_shot FILE.png [SHRINK]",
     [](const Args& args) -> std::string {
         double shrink = 1;
         const bool png = !args.empty() && args[0].size() > 4 &&
                          args[0].compare(args[0].size() - 4, 4, ".png") == 0;
         if (!png || args.size() > 2 ||
             (args.size() == 2 && !ParseNumberIn(args[1], 1.0, 8.0, true, shrink)))
             return "expected \"picture_shot FILE.png [SHRINK]\" with SHRINK a whole number from 1 "
                    "to 8";
         return {};
     },
     [](DriverContext&, const Args& args) -> CommandOutcome {
         double shrink = 1;
         if (args.size() == 2) ParseNumber(args[1], shrink);
         return PictureShot(args[0], static_cast<int>(shrink));
     }});

// From the victory popup through its button and the main menu's play button into the next level.
const bool kNextLevel = RegisterCommand(
    {"next_level", "next_level",
     [](const Args& args) -> std::string { return ExpectArgs(args, 0, "next_level"); },
     [](DriverContext& context, const Args&) -> CommandOutcome {
         if (CommandOutcome o = Continue(context); !o.ok) return o;
         return StartSelected(context);
     }});

// --- The level bar's aids: undo, restart, back, hint -------------------------------------------

using Game::LevelSystem::PlayerAids;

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

// "not CONDITION": holds when the condition does not (a disabled button, a hidden hint).
const ConditionDef* FindCondition(const Args& args) {
    if (args.empty()) return nullptr;
    for (const ConditionDef& c : Conditions()) {
        if (c.keyword == args[0]) return &c;
    }
    return nullptr;
}

const bool kNotCondition = RegisterCondition(
    {"not", "not CONDITION",
     [](const Args& args) -> std::string {
         const ConditionDef* inner = FindCondition(args);
         if (!inner) return "expected \"not CONDITION\" with a known condition";
         return inner->check ? inner->check(Args(args.begin() + 1, args.end())) : std::string();
     },
     [](const Args& args) -> ConditionOutcome {
         const ConditionDef* inner = FindCondition(args);
         ConditionOutcome o = inner->evaluate(Args(args.begin() + 1, args.end()));
         return {!o.holds, o.holds ? "it holds" : o.found};
     }});

const bool kBoardCondition = RegisterCondition(
    {"board", "board == \"A-B C-D ...\"", CheckEquals, [](const Args& args) -> ConditionOutcome {
         const std::string now = BoardText();
         return {now == args[1], "board " + now};
     }});

const bool kHintCondition =
    RegisterCondition({"hint", "hint == hidden|planning|showing|notfound|undo", CheckEquals,
                       [](const Args& args) -> ConditionOutcome {
                           PlayerAids* aids = PlayerAids::Instance();
                           const std::string now =
                               aids ? HintStateName(aids->GetHintState()) : "none";
                           return {now == args[1], "hint " + now};
                       }});

const bool kGuideCondition = RegisterCondition(
    {"guide", "guide == \"TEXT\"|hidden", CheckEquals, [](const Args& args) -> ConditionOutcome {
         auto* guide = Game::UISystem::Scripts::GuideUIController::Instance();
         const bool shown =
             guide && guide->_visualContainer && guide->_visualContainer->ActiveInHierarchy();
         const std::string now =
             !shown ? "hidden" : (guide->_tutorialText ? guide->_tutorialText->text : "");
         return {now == args[1], "guide \"" + now + "\""};
     }});

const bool kShownCondition = RegisterCondition(
    {"shown", "shown PATH", [](const Args& args) { return ExpectArgs(args, 1, "shown PATH"); },
     [](const Args& args) -> ConditionOutcome {
         engine::SceneObject* o = FindUiElement(args[0]);
         if (!o) return {false, "no UI element " + args[0]};
         return {o->ActiveInHierarchy(), args[0] + " hidden"};
     }});

const bool kBeatenParCondition = RegisterCondition(
    {"beaten_par", "beaten_par == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
         const std::string now = std::to_string(g_beatenPar);
         return {now == args[1], "beaten_par " + now};
     }});

const bool kMovesCondition = RegisterCondition(
    {"moves", "moves == N", CheckEquals, [](const Args& args) -> ConditionOutcome {
         PlayerAids* aids = PlayerAids::Instance();
         const std::string now = aids ? std::to_string(aids->Moves()) : "none";
         return {now == args[1], "moves " + now};
     }});

const bool kAidsDump = RegisterDumpSection("aids", [] {
    PlayerAids* aids = PlayerAids::Instance();
    if (!aids) return nlohmann::json(nullptr);
    nlohmann::json undo = nlohmann::json::array();
    for (const Game::Level::PuzzleMove& m : aids->UndoMoves()) {
        undo.push_back(
            {{"rope", m.rope}, {"handle", m.end + 1}, {"from", m.from}, {"to", m.target}});
    }
    nlohmann::json hint = {{"state", HintStateName(aids->GetHintState())},
                           {"expanded", aids->HintExpanded()},
                           {"frames", aids->HintFrames()}};
    if (aids->GetHintState() == PlayerAids::HintState::Showing ||
        aids->GetHintState() == PlayerAids::HintState::OffPlan) {
        const glm::vec2 from = ToViewport(aids->HintFrom()), to = ToViewport(aids->HintTo());
        hint["from"] = {from.x, from.y};
        hint["to"] = {to.x, to.y};
    }
    if (auto m = aids->HintedMove()) {
        hint["move"] = {
            {"rope", m->rope}, {"handle", m->end + 1}, {"from", m->from}, {"to", m->target}};
    }
    return nlohmann::json{{"levelNumber", aids->LevelNumber()},
                          {"stage", aids->StageNumber()},
                          {"stages", aids->StageCount()},
                          {"moves", aids->Moves()},
                          {"par", aids->Par()},
                          {"board", BoardText()},
                          {"undo", undo},
                          {"canUndo", aids->CanUndo()},
                          {"canRestart", aids->CanRestart()},
                          {"canHint", aids->CanHint()},
                          {"canGoBack", aids->CanGoBack()},
                          {"hint", hint}};
});

// Presses the finger on a plug and keeps it there: what the game does while a plug is held.
const bool kPressPlug = RegisterCommand(
    {"press_plug", "press_plug ROPE HANDLE",
     [](const Args& args) -> std::string {
         if (args.size() != 2) return "expected \"press_plug ROPE HANDLE\"";
         if (args[1] != "1" && args[1] != "2") return "expected HANDLE 1 or 2, found " + args[1];
         return {};
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         RopeController* rope = FindRope(args[0]);
         if (!rope) return {false, "expected a rope " + args[0] + " in the level, found none"};
         RopeHandle* handle = args[1] == "1" ? rope->Handle1() : rope->Handle2();
         engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
         if (!camera) camera = engine::Camera::Main();
         if (!camera) return {false, "expected a camera, found none"};
         context.Press(glm::vec2(camera->WorldToViewportPoint(handle->GetTransform().Position())));
         context.Frame();
         return {};
     }});

constexpr const char* kHintButton = "LevelPanel/HintButton";

// What one followed hint did.
enum class Followed { Nothing, Move, Cable, Undo };

// One hint followed, as a player would: tap the hint button, wait for the hand, press where the
// hand starts, carry the finger to where it ends, hold it there a moment and let go. A hand that
// points at the undo button (the board is off the hint's plan) is followed by a tap there.
CommandOutcome FollowOneHint(DriverContext& context, Followed* followed) {
    if (followed) *followed = Followed::Nothing;
    if (!WaitFor(
            context, [] { return Holds("interactable", {kHintButton}); }, 20.0)) {
        return {false, "expected the hint button to be interactable, found it off"};
    }
    // A hand already on the undo button is the hint's answer; the button is not asked again.
    PlayerAids* aids = PlayerAids::Instance();
    if (!aids || aids->GetHintState() != PlayerAids::HintState::OffPlan) {
        Run(context, "click", {kHintButton});
        WaitFor(
            context,
            [] {
                PlayerAids* a = PlayerAids::Instance();
                return !a || a->GetHintState() != PlayerAids::HintState::Planning;
            },
            20.0);
        aids = PlayerAids::Instance();
    }
    if (aids && aids->GetHintState() == PlayerAids::HintState::NotFound)
        return {false, "expected a hint in " + LevelName() + ", found \"" +
                           PlayerAids::kNotFoundText + "\""};
    if (aids && aids->GetHintState() == PlayerAids::HintState::OffPlan) {
        const glm::vec2 at = ToViewport(aids->HintTo());
        context.Press(at);
        context.Frame();
        context.Release();
        context.Frame();
        if (followed) *followed = Followed::Undo;
        WaitFor(
            context, [] { return false; }, 0.2);
        return {};
    }
    if (!aids || aids->GetHintState() != PlayerAids::HintState::Showing) return {};
    const glm::vec2 from = ToViewport(aids->HintFrom());
    const glm::vec2 to = ToViewport(aids->HintTo());
    if (followed)
        *followed = Level() && Level()->IsInPictureState() ? Followed::Cable : Followed::Move;
    context.Press(from);
    context.Frame();
    for (int i = 1; i <= 6; ++i) {
        context.Move(glm::mix(from, to, static_cast<float>(i) / 6.0f));
        context.Frame();
    }
    for (int i = 0; i < 45; ++i) {
        context.Move(to + glm::vec2(0.0f, (i % 2) * 1e-4f));  // a finger is never still
        context.Frame();
    }
    context.Release();
    context.Frame();
    WaitFor(
        context, [] { return false; }, 0.2);
    return {};
}

// A player who only follows the hint, until the level is won.
CommandOutcome PlayByHints(DriverContext& context, double limit) {
    TanglewireLevelBehaviour* level = Level();
    if (!level) return {false, "expected a level being played, found none"};
    const std::string name = LevelName();
    auto victory = [] {
        TanglewireLevelBehaviour* l = Level();
        return l && l->Picture() && l->Picture()->VictoryWasRequested();
    };
    const double start = engine::GameTime().time;
    int cables = 0, hints = 0, undos = 0, restarts = 0;
    while (!victory()) {
        if (engine::GameTime().time - start > limit || context.QuitRequested()) {
            return {false, "expected " + name + " finished by following hints within " +
                               std::to_string(static_cast<int>(limit)) + " s"};
        }
        if (!PlayerAids::Instance() || !Holds("interactable", {kHintButton})) {
            context.Frame();
            continue;
        }
        Followed followed = Followed::Nothing;
        if (CommandOutcome o = FollowOneHint(context, &followed); !o.ok) {
            // The game's own advice when it finds no hint: undo, else restart, and ask again.
            PlayerAids* aids = PlayerAids::Instance();
            if (!aids || aids->GetHintState() != PlayerAids::HintState::NotFound) return o;
            const bool undo = Holds("interactable", {"LevelPanel/UndoButton"});
            const char* advice = undo ? "LevelPanel/UndoButton" : "LevelPanel/RestartButton";
            if (!Holds("interactable", {advice})) return o;
            Run(context, "click", {advice});
            WaitFor(
                context, [] { return false; }, 1.0);
            ++(undo ? undos : restarts);
            continue;
        }
        if (followed == Followed::Undo) {
            ++undos;
        } else {
            ++hints;
            cables += followed == Followed::Cable ? 1 : 0;
        }
    }
    int par = 0, moves = 0;
    if (PlayerAids* aids = PlayerAids::Instance()) {
        par = aids->Par();
        moves = aids->Moves();
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s moves %d par %d cables %d hints %d game %.1f s",
                  name.c_str(), moves, par, cables, hints, engine::GameTime().time - start);
    std::string text = line;
    if (undos) text += " undo " + std::to_string(undos);
    if (restarts) text += " restart " + std::to_string(restarts);
    context.Print(text);
    OverPar() += par >= 0 && moves > par ? 1 : 0;
    CountAgainstPar(moves, par);
    return {};
}

const bool kFollowHint = RegisterCommand(
    {"follow_hint", "follow_hint",
     [](const Args& args) -> std::string { return ExpectArgs(args, 0, "follow_hint"); },
     [](DriverContext& context, const Args&) -> CommandOutcome {
         return FollowOneHint(context, nullptr);
     }});

const bool kHintBudget = RegisterCommand(
    {"hint_budget", "hint_budget N",
     [](const Args& args) -> std::string {
         double n = 0;
         if (args.size() != 1 || !ParseNumberIn(args[0], 0.0, kMaxScriptCount, true, n))
             return "expected \"hint_budget N\" with a whole number N from 0 to 1000000000";
         return {};
     },
     [](DriverContext&, const Args& args) -> CommandOutcome {
         PlayerAids* aids = PlayerAids::Instance();
         if (!aids) return {false, "expected a level being played, found none"};
         double n = 0;
         ParseNumber(args[0], n);
         aids->SetHintBudget(static_cast<std::size_t>(n));
         return {};
     }});

const bool kFollowHints = RegisterCommand(
    {"follow_hints", "follow_hints [all|endless N] [SECONDS]",
     [](const Args& args) -> std::string {
         std::size_t i = 0;
         if (i < args.size() && args[i] == "all") ++i;
         if (i < args.size() && args[i] == "endless") {
             ++i;
             double n = 0;
             if (i >= args.size() || !ParseNumberIn(args[i], 1.0, kMaxScriptCount, true, n))
                 return "expected \"follow_hints endless N\" with N of 1 or more";
             ++i;
         }
         if (i < args.size()) {
             double seconds = 0;
             if (!ParseNumber(args[i], seconds))
                 return "expected \"follow_hints [all] [SECONDS]\", found " + args[i];
             if (!(seconds > 0 && seconds <= kMaxScriptSeconds))
                 return "expected a positive number of seconds, at most 10000000";
             ++i;
         }
         return i == args.size() ? std::string()
                                 : std::string("expected \"follow_hints [all] [SECONDS]\"");
     },
     [](DriverContext& context, const Args& args) -> CommandOutcome {
         bool all = false;
         double limit = 600.0, endless = 0;
         for (std::size_t k = 0; k < args.size(); ++k) {
             if (args[k] == "all") {
                 all = true;
             } else if (args[k] == "endless") {
                 ParseNumber(args[++k], endless);
             } else {
                 ParseNumber(args[k], limit);
             }
         }
         if (endless > 0) {
             // The next N endless levels, each started from the main menu's endless button.
             for (int played = 0; played < static_cast<int>(endless); ++played) {
                 if (!Level()) {
                     if (CommandOutcome o = StartEndless(context); !o.ok) return o;
                 }
                 if (CommandOutcome o = PlayByHints(context, limit); !o.ok) return o;
                 if (CommandOutcome o = Continue(context); !o.ok) return o;
             }
             return {};
         }
         if (!all) return PlayByHints(context, limit);
         for (int played = 0; played < 26; ++played) {
             if (!Level()) {
                 WaitFor(
                     context, [] { return Level() != nullptr || InMainMenu(); }, 20.0);
                 if (!Level()) {
                     if (!InMainMenu()) return {false, "expected a level or the main menu"};
                     if (CommandOutcome o = StartSelected(context); !o.ok) return o;
                 }
             }
             if (CommandOutcome o = PlayByHints(context, limit); !o.ok) return o;
             if (CommandOutcome o = Continue(context); !o.ok) return o;
         }
         return {};
     }});

}  // namespace
}  // namespace tanglewire::driver
