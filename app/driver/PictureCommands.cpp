// The picture without the play, for the level gallery: `light_picture` plugs every cable where
// the figure means it, `picture_shot` draws the picture wall offscreen.
#include <algorithm>

#include "app/driver/LevelDriverShared.h"
#include "app/driver/ScreenshotDriver.h"
#include "app/driver/ScriptCommands.h"
#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"
#include "level/LevelChecker.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ui/TalUIManager.h"

namespace tanglewire::driver::level {

namespace {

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

}  // namespace

CommandDef LightPictureCommand() {
    return {"light_picture", "light_picture",
            [](const Args& args) -> std::string { return ExpectArgs(args, 0, "light_picture"); },
            [](DriverContext& context, const Args&) -> CommandOutcome {
                return LightPicture(context);
            }};
}

namespace {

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

}  // namespace

CommandDef PictureShotCommand() {
    return {"picture_shot", "picture_shot FILE.png [SHRINK]",
            [](const Args& args) -> std::string {
                double shrink = 1;
                const bool png = !args.empty() && args[0].size() > 4 &&
                                 args[0].compare(args[0].size() - 4, 4, ".png") == 0;
                if (!png || args.size() > 2 ||
                    (args.size() == 2 && !ParseNumberIn(args[1], 1.0, 8.0, true, shrink)))
                    return "expected \"picture_shot FILE.png [SHRINK]\" with SHRINK a whole number "
                           "from 1 "
                           "to 8";
                return {};
            },
            [](DriverContext&, const Args& args) -> CommandOutcome {
                double shrink = 1;
                if (args.size() == 2) ParseNumber(args[1], shrink);
                return PictureShot(args[0], static_cast<int>(shrink));
            }};
}

}  // namespace tanglewire::driver::level
