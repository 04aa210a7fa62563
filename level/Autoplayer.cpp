// The autoplayer's hands. Every action is a finger on the screen; the board is read from the
// level's objects the way a player sees it.
#include "level/Autoplayer.h"

#include <algorithm>
#include <limits>

#include "camera/TalCameraManager.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "level/LevelChecker.h"
#include "level/LevelStage.h"
#include "level/ObservedBoard.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTargetColored.h"
#include "ropes/TanglewireInputManager.h"

namespace Game::Level {
namespace {

using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;
using Game::RopeSystem::Scripts::RopeHandleTargetColored;

// The manager's camera comes first and the engine's main camera is the fallback; callers still
// handle a null result.
engine::Camera* MainCamera() {
    if (engine::Camera* c = TalwickCamera::TalCameraManager::MainCamera()) return c;
    return engine::Camera::Main();
}

}  // namespace

// Keeps references to the level, its data and the finger, so all three must outlive the
// autoplayer. The planners built here serve only to add up the stages' pars; play builds its own
// in PlayStageMove.
Autoplayer::Autoplayer(Scripts::TanglewireLevelBehaviour& level, const LevelData& data,
                       Finger& finger, std::function<bool()> victory)
    : level_(level), data_(data), finger_(finger), victory_(std::move(victory)) {
    for (const StageData& s : data.stages) {
        AutoplayPlanner p(s);
        par_ += p.Par();
    }
}

double Autoplayer::Now() const {
    return engine::GameTime().time;
}

// Time passes by running frames through the finger, so a wait of zero seconds runs none.
void Autoplayer::WaitSeconds(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) finger_.Frame();
}

// The condition is asked before the first frame, so one that already holds costs nothing. Running
// out of time is not reported: a caller that cares must test the condition again.
void Autoplayer::WaitUntil(const std::function<bool()>& done, double seconds) {
    const double end = Now() + seconds;
    while (!done() && Now() < end) finger_.Frame();
}

void Autoplayer::WaitForCamera() {
    // Blends move the view; a finger waits for the picture to hold still.
    engine::Camera* cam = MainCamera();
    if (!cam) return;
    glm::vec3 last = cam->GetTransform().Position();
    // Three frames in a row must each move the camera less than 1e-4 units; a larger step sets the
    // count back to zero. After 600 frames the wait gives up, so a camera that keeps moving cannot
    // hold up play for good.
    for (int still = 0, i = 0; still < 3 && i < 600; ++i) {
        finger_.Frame();
        glm::vec3 now = cam->GetTransform().Position();
        still = glm::length(now - last) < 1e-4f ? still + 1 : 0;
        last = now;
    }
}

// Without a camera the answer is the middle of the view.
glm::vec2 Autoplayer::Viewport(const glm::vec3& world) const {
    engine::Camera* cam = MainCamera();
    return cam ? glm::vec2(cam->WorldToViewportPoint(world)) : glm::vec2(0.5f);
}

// The index must be valid both in the level data and among the live stages; neither is checked
// here.
std::vector<ObservedRope> Autoplayer::Observe(int stageIndex) const {
    return ObserveRopes(data_.stages[static_cast<std::size_t>(stageIndex)],
                        level_.Stages()[static_cast<std::size_t>(stageIndex)].Get()->Ropes());
}

bool Autoplayer::Drag(glm::vec3 from, glm::vec3 to, const std::function<bool()>& arrived) {
    return DragOnce(finger_, from, to, arrived);
}

// Static, with the finger passed in, so it can serve without an Autoplayer; the local Viewport
// therefore repeats the member's projection. The result is read after the release and one more
// frame, so a handle that has left the goal by then counts as not arrived.
bool Autoplayer::DragOnce(Finger& finger_, glm::vec3 from, glm::vec3 to,
                          const std::function<bool()>& arrived) {
    auto Viewport = [](const glm::vec3& world) {
        engine::Camera* cam = MainCamera();
        return cam ? glm::vec2(cam->WorldToViewportPoint(world)) : glm::vec2(0.5f);
    };
    finger_.Press(Viewport(from));
    // The press gets a frame of its own at the starting point before the finger moves away.
    finger_.Frame();
    // The finger goes to the target in a few steps; the handle follows at its own speed.
    const glm::vec2 a = Viewport(from), b = Viewport(to);
    // At i = 3 the finger is halfway, and at i = 6 it is exactly on the target. Both ends were
    // projected once, so a camera moving during the drag is not followed.
    for (int i = 1; i <= 6; ++i) {
        finger_.Move(glm::mix(a, b, static_cast<float>(i) / 6.0f));
        finger_.Frame();
    }
    // At 60 frames a second, 240 frames are the 4 s limit.
    for (int i = 0; i < 240 && !arrived(); ++i) {
        finger_.Move(b + glm::vec2(0.0f, (i % 2) * 1e-4f));  // a finger is never perfectly still
        finger_.Frame();
    }
    // Released on a timeout too, so the next drag never starts with the finger still down.
    finger_.Release();
    finger_.Frame();
    return arrived();
}

// One round of play: read the board, let late collections finish, plan, drag, then tell the
// planner where the end really landed. False means the planner had no move to offer.
bool Autoplayer::PlayStageMove(int stageIndex) {
    const StageData& stage = data_.stages[static_cast<std::size_t>(stageIndex)];
    // A planner belongs to one stage, so a change of stage replaces it and waits for the view,
    // since drags are aimed through the camera.
    if (plannerStage_ != stageIndex) {
        planner_ = std::make_unique<AutoplayPlanner>(stage);
        plannerStage_ = stageIndex;
        WaitForCamera();
    }
    Scripts::LevelStage* live = level_.Stages()[static_cast<std::size_t>(stageIndex)].Get();
    auto ropes = live->Ropes();
    auto allStable = [&] {
        for (RopeController* r : ropes) {
            // Hanged ropes and those being collected are left out, so they cannot hold up the wait
            // for the rest.
            if (r->IsHanged() || r->IsCollectionStarted()) continue;
            if (!r->Handle1()->IsSettledAndStabilized() || !r->Handle2()->IsSettledAndStabilized())
                return false;
        }
        return true;
    };
    planner_->Observe(Observe(stageIndex));
    auto overdue = planner_->Overdue(Observe(stageIndex));
    if (!overdue.empty()) {
        // Give the stage's check its time: the 2 s start, the 0.75 s rest, a report.
        WaitUntil([&] { return planner_->Overdue(Observe(stageIndex)).empty(); }, 3.5);
        // Read again because the wait may have ended by time alone. Ropes still overdue are
        // reported as tangled, and the board is observed afresh before the next move is planned.
        overdue = planner_->Overdue(Observe(stageIndex));
        if (!overdue.empty()) planner_->StillTangled(overdue);
        planner_->Observe(Observe(stageIndex));
    }
    // A collapsing rope's plugs still take up their sockets: a drop there goes back.
    WaitUntil(
        [&] {
            for (RopeController* r : ropes) {
                if (r->IsCollectionStarted() && !r->IsCollectingCompleted()) return false;
            }
            return true;
        },
        1.0);
    auto move = planner_->NextMove();
    if (!move) {
        finger_.Frame();
        return false;
    }
    RopeController* rope = ropes[static_cast<std::size_t>(move->rope)];
    RopeHandle* handle = move->end == 0 ? rope->Handle1() : rope->Handle2();
    const glm::vec3 target = stage.SocketPosition(move->target);
    const glm::vec3 above = target + glm::vec3(0.0f, 1.0f, 0.0f);
    ++moves_;
    // The goal is captured by value because the returned test outlives this call's parameter. Only
    // x and z count, so the one unit of height in `above` changes nothing: 0.10 off in x and 0.05
    // in z is about 0.112 and arrives, 0.10 in both is about 0.141 and does not.
    auto near = [&](glm::vec3 goal) {
        return [&, goal] {
            const glm::vec3 p = handle->GetTransform().Position();
            return glm::length(glm::vec2(p.x - goal.x, p.z - goal.z)) < 0.12f;
        };
    };
    // Straight to the socket, as a finger drags: the rules say what that does.
    Drag(handle->GetTransform().Position(), target, near(above));
    WaitUntil([&] { return handle->IsSettled(); }, 1.0);
    auto seen = Observe(stageIndex);
    // The socket the end is observed on decides, not the result of the drag: a plug can come near
    // and still be sent back.
    const bool carried = seen[static_cast<std::size_t>(move->rope)].ends[move->end] == move->target;
    planner_->Moved(*move, carried);
    // Keeps the highest count a planner has reported, not a sum over the stages.
    replans_ = std::max(replans_, planner_->Replans());
    WaitUntil(allStable, 2.0);
    return true;
}

// Carries one loose cable. True means a drag was made, not that it arrived; a later round looks at
// the loose ropes again.
bool Autoplayer::PlayPictureMove() {
    Scripts::PictureView* picture = level_.Picture();
    if (!picture || picture->LooseRopes().empty()) {
        finger_.Frame();
        return false;
    }
    WaitForCamera();
    // Hanging ends may hang in front of each other: take one whose end a tap really picks, and
    // tap where it does.
    RopeController* rope = nullptr;
    glm::vec3 tapAt(0.0f);
    // The handle's own position is tried first, then points around it in world x and y.
    const glm::vec3 offsets[] = {{0, 0, 0},          {0.15f, 0, 0},  {-0.15f, 0, 0},
                                 {0, 0.15f, 0},      {0, -0.15f, 0}, {0.25f, 0.25f, 0},
                                 {-0.25f, -0.25f, 0}};
    for (RopeController* candidate : picture->LooseRopes()) {
        for (const glm::vec3& o : offsets) {
            const glm::vec3 p = candidate->Handle2()->GetTransform().Position() + o;
            // Asks the game's own picking, so a point where another handle would be taken is
            // passed over.
            if (Game::RopeSystem::Scripts::TanglewireInputManager::HandleUnder(Viewport(p)) ==
                candidate->Handle2()) {
                rope = candidate;
                tapAt = p;
                break;
            }
        }
        if (rope) break;
    }
    if (!rope) {
        WaitSeconds(0.2);  // let the cables swing apart
        return false;
    }
    RopeHandle* end = rope->Handle2();
    // The cable's colour is read from the target its first handle is plugged into; without one
    // there is nothing to match yet.
    RopeHandleTargetColored* plugged = rope->Handle1()->ConnectedTargetInPictureMode();
    if (!plugged) {
        finger_.Frame();
        return false;
    }
    // The node meant for this cable: the first free one of its colour, in the picture's order.
    RopeHandleTargetColored* node = nullptr;
    for (RopeHandleTargetColored* n : picture->Handle2Targets()) {
        if (n->ColliderEnabled() &&
            RopeColorConfig::PlugsInto(plugged->ColorKey(), n->ColorKey())) {
            node = n;
            break;
        }
    }
    if (!node) return false;
    ++cableMoves_;
    const glm::vec3 to = node->GetTransform().Position();
    // The picture is compared in x and y, unlike the stages' x and z.
    Drag(tapAt, to,
         [&] { return glm::length(glm::vec2(end->GetTransform().Position() - to)) < 0.12f; });
    WaitSeconds(0.2);
    return true;
}

// The time limit is tested only between moves, so a move under way may run past it. The counters
// are members and would carry on through a second call.
AutoplayResult Autoplayer::Play(double limitSeconds) {
    AutoplayResult result;
    const double start = Now();
    while (!victory_() && Now() - start < limitSeconds) {
        if (level_.IsInPictureState()) {
            // Some failed picture moves return without a frame of their own; this one keeps the
            // game clock moving so the limit can be reached.
            if (!PlayPictureMove()) finger_.Frame();
        } else if (level_.CurrentStage()) {
            PlayStageMove(level_.CurrentStageIndex());
        } else {
            finger_.Frame();  // the ending: lights fade, cables flicker
        }
    }
    // Asked again after the loop, so a victory during the last move counts even when time has run
    // out.
    result.finished = victory_();
    result.moves = moves_;
    result.cableMoves = cableMoves_;
    result.par = par_;
    result.gameSeconds = Now() - start;
    result.replans = replans_;
    if (!result.finished)
        result.failure =
            "not finished within " + std::to_string(static_cast<int>(limitSeconds)) + " s";
    return result;
}

}  // namespace Game::Level
