// The state dump's "level" (the level, its stage, picture mode, every rope and the targets of a
// drag where they are now) and "aids" (the level bar: moves, par, undo, hint).
#include <algorithm>

#include "app/driver/LevelDriverShared.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "level/LevelStage.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeHandleTarget.h"
#include "ropes/RopeHandleTargetColored.h"

namespace tanglewire::driver::level {

namespace {

using Game::RopeSystem::Scripts::RopeHandle;

// The rope's tension as the last substep read it, against its limit, and the colour its mesh is
// drawn in (the tension colour while the check runs).
nlohmann::json Tension(const RopeController& r) {
    // Starts as an empty object and gains keys only for what the rope has at this moment: without
    // a solver rope there is no force, limit or canMove, and without a mesh material no
    // drawnColor. A reader of the dump has to treat each of these keys as optional.
    nlohmann::json out = nlohmann::json::object();
    if (const engine::SolverRope* rope = r.Rope()) {
        float force = 0.0f;
        // N particles are joined by N - 1 segments, so with 5 particles this reads segments 0 to
        // 3. With one particle or none the loop does not run and the force stays 0. Only the
        // largest segment force is kept, as one segment near the limit is what matters against it.
        for (int j = 0; j + 1 < rope->ParticleCount(); ++j)
            force = std::max(force, rope->SegmentForce(j));
        out["force"] = force;
        out["limit"] = r.Settings().tensionLimit;
        out["canMove"] = rope->CanMove();
    }
    if (auto* mesh = r.MeshRenderer(); mesh && mesh->GetMaterial(0)) {
        // The colour has four components, but only red, green and blue go into the dump.
        const glm::vec4 c = mesh->GetMaterial(0)->Color();
        out["drawnColor"] = nlohmann::json::array({c.r, c.g, c.b});
    }
    return out;
}

}  // namespace

nlohmann::json LevelDump() {
    nlohmann::json out = nlohmann::json::object();
    TanglewireLevelBehaviour* level = Level();
    // Outside a level the whole section is JSON null, not an object with empty lists.
    if (!level) return nlohmann::json(nullptr);
    out["name"] = LevelName();
    out["stage"] = level->CurrentStageIndex();
    out["stages"] = level->Stages().size();
    out["picture"] = level->IsInPictureState();
    // The check on the picture comes first, so a level without one reads false here.
    out["victoryRequested"] = level->Picture() && level->Picture()->VictoryWasRequested();
    nlohmann::json ropes = nlohmann::json::array();
    // The index is the stage's place in the full list. A null stage is skipped but keeps its
    // number: with stages A, null, C the ropes of C are written with stage 2.
    for (std::size_t s = 0; s < level->Stages().size(); ++s) {
        if (!level->Stages()[s]) continue;
        for (RopeController* r : level->Stages()[s]->Ropes()) {
            nlohmann::json handles = nlohmann::json::array();
            // The order is fixed, so the first entry is Handle1 and the second Handle2.
            for (RopeHandle* h : {r->Handle1(), r->Handle2()}) {
                handles.push_back({{"position", Vec(h->GetTransform().Position())},
                                   {"viewport", ViewportOf(h->GetTransform().Position())},
                                   {"settled", h->IsSettled()},
                                   {"stabilized", h->IsSettledAndStabilized()}});
            }
            // The stage goes along with the id because ids may repeat across stages. "plugged"
            // asks for more than "hanged": the second handle must also be connected to a target in
            // picture mode.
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
    // Without a current stage the list stays empty, yet "sockets" is still written.
    if (level->CurrentStage()) {
        engine::SceneObject& stage = level->CurrentStage()->Owner();
        // There is no count to go by: the loop asks for Socket00, Socket01 and so on, and ends at
        // the first name the stage lacks. The numbers must therefore run without a gap, since a
        // missing Socket03 would leave out Socket04 and all after it.
        for (int n = 0;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Socket%02d", n);
            engine::SceneObject* socket = stage.Find(name);
            if (!socket) break;
            const glm::vec3 p = socket->GetTransform().Position();
            nlohmann::json entry = {
                {"index", n}, {"position", Vec(p)}, {"viewport", ViewportOf(p)}};
            // Only where it is so, so that a board without locks or crumbling reads as it did.
            auto* target = socket->GetComponent<Game::RopeSystem::Scripts::RopeHandleTarget>();
            // The key is only ever written as true, so its absence means the socket is not closed
            // or has no target component.
            if (target && target->IsClosed()) entry["closed"] = true;
            sockets.push_back(entry);
        }
    }
    out["sockets"] = sockets;
    // Posts only where the stage has them: a dump of a board without posts reads as it did.
    nlohmann::json posts = nlohmann::json::array();
    if (level->CurrentStage()) {
        engine::SceneObject& stage = level->CurrentStage()->Owner();
        // Posts are found by the same rule as sockets: numbered from Post00, up to the first
        // missing name.
        for (int n = 0;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Post%02d", n);
            engine::SceneObject* post = stage.Find(name);
            if (!post) break;
            const glm::vec3 p = post->GetTransform().Position();
            posts.push_back({{"index", n}, {"position", Vec(p)}, {"viewport", ViewportOf(p)}});
        }
    }
    if (!posts.empty()) out["posts"] = posts;
    nlohmann::json nodes = nlohmann::json::array();
    if (level->Picture()) {
        // The index written below is the place in this list, which is also the list that
        // light_picture picks its second nodes from.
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
}

nlohmann::json AidsDump() {
    PlayerAids* aids = PlayerAids::Instance();
    if (!aids) return nlohmann::json(nullptr);
    nlohmann::json undo = nlohmann::json::array();
    for (const Game::Level::PuzzleMove& m : aids->UndoMoves()) {
        // The move counts its ends from 0 while the dump counts handles from 1, so end 0 is
        // written as handle 1.
        undo.push_back(
            {{"rope", m.rope}, {"handle", m.end + 1}, {"from", m.from}, {"to", m.target}});
    }
    nlohmann::json hint = {{"state", HintStateName(aids->GetHintState())},
                           {"expanded", aids->HintExpanded()},
                           {"frames", aids->HintFrames()}};
    // The two points are written in these states only; in the others the keys are left out.
    // ToViewport divides by the screen size, so x = 540 on a screen 1080 wide becomes 0.5.
    if (aids->GetHintState() == PlayerAids::HintState::Showing ||
        aids->GetHintState() == PlayerAids::HintState::OffPlan) {
        const glm::vec2 from = ToViewport(aids->HintFrom()), to = ToViewport(aids->HintTo());
        // Two plain numbers in braces become a JSON array, unlike the name and value pairs
        // elsewhere, which become an object.
        hint["from"] = {from.x, from.y};
        hint["to"] = {to.x, to.y};
    }
    // Asked apart from the state above, so "move" depends only on whether there is a hinted move.
    if (auto m = aids->HintedMove()) {
        hint["move"] = {
            {"rope", m->rope}, {"handle", m->end + 1}, {"from", m->from}, {"to", m->target}};
    }
    // The board is one line of text, such as "0-3 x ?-5": a rope on sockets 0 and 3, a collected
    // one, and one with its first handle on no socket.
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
}

}  // namespace tanglewire::driver::level
