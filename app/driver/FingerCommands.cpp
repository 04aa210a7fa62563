// A finger on a rope end: `drag` (press, move, release on a rope end, as the autoplayer drags),
// `hold` (the finger stays down at the target) and `press_plug` (pressed on a plug and kept).
#include <cstdio>
#include <sstream>

#include "app/driver/LevelDriverShared.h"
#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Result.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"

namespace tanglewire::driver::level {

namespace {

using Game::RopeSystem::Scripts::RopeHandle;

// TARGET: socket:N of the rope's stage, node:N of the picture's second-end nodes, or X,Y,Z.
bool ResolveTarget(const std::string& text, RopeController* rope, glm::vec3& out,
                   std::string& error) {
    // The level may be null here; only the node form needs it, and that form tests it.
    TanglewireLevelBehaviour* level = Level();
    // Returns false both for another prefix and for a number that cannot be read. So "socket:x"
    // falls through to the coordinate form and ends in the general error that names the accepted
    // forms.
    auto index = [&](const std::string& prefix, int& n) {
        if (text.rfind(prefix, 0) != 0) return false;
        // std::stoi throws on text without a number and on one too large for an int; both become a
        // plain false, so a bad target fails the command and does not end the run.
        try {
            n = std::stoi(text.substr(prefix.size()));
            return true;
        } catch (...) {
            return false;
        }
    };
    int n = 0;
    if (index("socket:", n)) {
        // Sockets are looked up by object name under the rope's parent, so the rope must be known
        // first. "socket:3" searches for "Socket03", padded to two digits.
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
        // With no level or picture this yields an empty list of the same type, and the range test
        // below then reports the error. The decltype operand is not evaluated, so a null level is
        // not followed there.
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
    // Reads number, comma, number, comma, number, as in "1,0.5,-2". A failed read can leave the
    // output partly written, so callers must drop it when the result is false.
    if (ss >> out.x >> c1 >> out.y >> c2 >> out.z && c1 == ',' && c2 == ',') return true;
    error = "expected socket:N, node:N or X,Y,Z as the target, found " + text;
    return false;
}

// `drag` and `hold` name a rope, one of its handles and a target alike.
std::string CheckRopeHandleTarget(const Args& args, const char* usage) {
    // Only the word count and the handle can be judged when the script is read. The rope and the
    // target depend on the level loaded at that moment of the run, so FindHandleAndTarget tests
    // them.
    if (args.size() != 3) return std::string("expected \"") + usage + "\"";
    if (args[1] != "1" && args[1] != "2") return "expected HANDLE 1 or 2, found " + args[1];
    return {};
}

struct HandleAndTarget {
    RopeHandle* handle = nullptr;
    glm::vec3 target{0.0f};
};

// Gives either both parts or the message for the script's failure line, so drag and hold report
// the same errors.
engine::Result<HandleAndTarget> FindHandleAndTarget(const Args& args) {
    using R = engine::Result<HandleAndTarget>;
    RopeController* rope = FindRope(args[0]);
    if (!rope) return R::Fail("expected a rope " + args[0] + " in the level, found none");
    HandleAndTarget out;
    // Anything but "1" means the second handle, which relies on the check having let only 1 and 2
    // through.
    out.handle = args[1] == "1" ? rope->Handle1() : rope->Handle2();
    std::string error;
    if (!ResolveTarget(args[2], rope, out.target, error)) return R::Fail(error);
    return R::Ok(out);
}

}  // namespace

constexpr const char* kDragUsage = "drag ROPE HANDLE TARGET";
CommandDef DragCommand() {
    return {"drag", kDragUsage,
            [](const Args& args) { return CheckRopeHandleTarget(args, kDragUsage); },
            [](DriverContext& context, const Args& args) -> CommandOutcome {
                const auto found = FindHandleAndTarget(args);
                if (!found) return {false, found.error()};
                RopeHandle* handle = found.value().handle;
                const glm::vec3 target = found.value().target;
                ContextFinger finger(context);
                const bool picture = Level() && Level()->IsInPictureState();
                // In the picture state the aim is the target itself; otherwise it lies one unit
                // higher in y.
                const glm::vec3 aim = picture ? target : target + glm::vec3(0, 1, 0);
                // The last argument tells DragOnce whether the handle has arrived. It reads the
                // handle's position afresh at each call, since the handle moves during the drag.
                Game::Level::Autoplayer::DragOnce(
                    finger, handle->GetTransform().Position(), target, [&] {
                        const glm::vec3 p = handle->GetTransform().Position();
                        // Closeness is measured in x and y for the picture and in x and z
                        // otherwise. An offset of 0.1 and 0.05 is about 0.112 and counts as
                        // arrived; 0.1 and 0.1 is about 0.141 and does not.
                        return picture ? glm::length(glm::vec2(p - aim)) < 0.12f
                                       : glm::length(glm::vec2(p.x - aim.x, p.z - aim.z)) < 0.12f;
                    });
                for (int i = 0; i < 12; ++i) context.Frame();  // the snap takes 0.1 s
                return {};
            }};
}

// `hold`: as `drag`, but the finger stays down at the target, for looking at a rope held taut.
constexpr const char* kHoldUsage = "hold ROPE HANDLE TARGET";
// No release follows the last move, so the finger is still down when the next script line runs.
CommandDef HoldCommand() {
    return {"hold", kHoldUsage,
            [](const Args& args) { return CheckRopeHandleTarget(args, kHoldUsage); },
            [](DriverContext& context, const Args& args) -> CommandOutcome {
                const auto found = FindHandleAndTarget(args);
                if (!found) return {false, found.error()};
                RopeHandle* handle = found.value().handle;
                const glm::vec3 target = found.value().target;
                // The camera manager's camera is preferred and the engine's main one is the
                // fallback. Without either, the command fails before the finger is pressed.
                engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
                if (!camera) camera = engine::Camera::Main();
                if (!camera) return {false, "expected a camera, found none"};
                // Both points are projected before the press, and the conversion to two components
                // drops the depth. The path is therefore fixed on the screen from the start.
                const glm::vec2 a(camera->WorldToViewportPoint(handle->GetTransform().Position()));
                const glm::vec2 b(camera->WorldToViewportPoint(target));
                context.Press(a);
                context.Frame();
                // Six moves, each with its own frame, go from a sixth of the way to the full
                // distance, so the game sees a movement and not a jump.
                for (int i = 1; i <= 6; ++i) {
                    context.Move(glm::mix(a, b, static_cast<float>(i) / 6.0f));
                    context.Frame();
                }
                return {};
            }};
}

// Presses the finger on a plug and keeps it there: what the game does while a plug is held.
CommandDef PressPlugCommand() {
    // It has its own check because it takes two words, without the target that drag and hold need.
    return {"press_plug", "press_plug ROPE HANDLE",
            [](const Args& args) -> std::string {
                if (args.size() != 2) return "expected \"press_plug ROPE HANDLE\"";
                if (args[1] != "1" && args[1] != "2")
                    return "expected HANDLE 1 or 2, found " + args[1];
                return {};
            },
            [](DriverContext& context, const Args& args) -> CommandOutcome {
                RopeController* rope = FindRope(args[0]);
                if (!rope)
                    return {false, "expected a rope " + args[0] + " in the level, found none"};
                RopeHandle* handle = args[1] == "1" ? rope->Handle1() : rope->Handle2();
                engine::Camera* camera = TalwickCamera::TalCameraManager::MainCamera();
                if (!camera) camera = engine::Camera::Main();
                if (!camera) return {false, "expected a camera, found none"};
                context.Press(
                    glm::vec2(camera->WorldToViewportPoint(handle->GetTransform().Position())));
                // One frame lets the game take in the press. The finger is left down on purpose of
                // the command, so later lines run with the plug held.
                context.Frame();
                return {};
            }};
}

}  // namespace tanglewire::driver::level
