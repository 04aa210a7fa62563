// Playing a level with the real ropes; see PhysicalPlay.h.
#include "level/PhysicalPlay.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerDevice.h"
#include "level/LevelBuilder.h"
#include "level/LevelStage.h"
#include "level/ObservedBoard.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"
#include "ropes/RopeManager.h"
#include "ropes/TanglewireInputManager.h"

namespace Game::Level {
namespace {

using Game::RopeSystem::Scripts::RopeController;
using Game::RopeSystem::Scripts::RopeHandle;
using Game::RopeSystem::Scripts::RopeManager;
using Game::RopeSystem::Scripts::TanglewireInputManager;

// Plays a level with real ropes and holds the result against the puzzle's rules. PhysicalLevel
// builds the level in its own runtime and joins a DirectFinger to a rope manager there;
// StartFirstStage comes before the first drag, Drag and RunFor advance the runtime in steps of
// kFrame, and Observe reads the board back. PlayRandomDrags makes each move on a PuzzleState and
// on the ropes and stops at the first difference, while PlayWithPhysics hands the finger to an
// Autoplayer.
constexpr float kFrame = 1.0f / 60.0f;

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
        // With no handle held, a move only carries the pointer along.
        if (manager_.HasSelectedHandle()) manager_.OnRopeHandleMoved(v);
    }
    void Release() override {
        manager_.OnTouchEnd();
        // The contact is lifted where it last was, so the release does not make the pointer jump.
        engine::PointerDevice::Get().SetContact(0, false,
                                                engine::PointerDevice::Get().Current(0).position);
    }
    void Frame() override { rt_.Frame(kFrame); }

private:
    // v is a fraction of the screen, not pixels: on a screen 800 wide, x = 0.25 puts the contact
    // at pixel 200.
    void Point(glm::vec2 v) {
        engine::PointerDevice::Get().SetContact(0, true,
                                                {v.x * static_cast<float>(rt_.screen.width),
                                                 v.y * static_cast<float>(rt_.screen.height)});
    }
    engine::Runtime& rt_;
    RopeManager& manager_;
};

}  // namespace

// Defined here so that the header need not know the rope manager. The finger refers to the manager
// and the runtime, so it has to go before they do.
struct PhysicalLevel::Wiring {
    RopeManager* manager = nullptr;
    std::unique_ptr<DirectFinger> finger;
    // The game may be running around this play (an endless level being made): its link to its
    // own level comes back afterwards.
    decltype(RopeManager::CurrentLevel) outerLevel;
};

namespace {

// Inside the game (an endless level made while the player waits) the game's runtime and its
// static state stay as they are around this one.
std::unique_ptr<engine::Runtime> OwnRuntime() {
    if (engine::Runtime::HasCurrent())
        return std::make_unique<engine::Runtime>(engine::Runtime::Nested{});
    return std::make_unique<engine::Runtime>();
}

}  // namespace

PhysicalLevel::PhysicalLevel(const LevelData& level)
    : data_(level), runtime_(OwnRuntime()), wiring_(std::make_unique<Wiring>()) {
    engine::Runtime& rt = *runtime_;
    // The builder captures this copy by value, so the template does not depend on the lifetime of
    // this object.
    const LevelData data = data_;
    auto objectTemplate = engine::ObjectTemplate::FromBuilder(
        data.name, [data](engine::SceneObject& root) { BuildLevel(root, data); });
    engine::SceneObject* root = objectTemplate->Instantiate();
    behaviour_ = root->GetComponent<Scripts::TanglewireLevelBehaviour>();
    auto* cam = rt.CreateObject("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::CameraBrain>();
    wiring_->manager = rt.CreateObject("RopeManager")->AddComponent<RopeManager>();
    Scripts::TanglewireLevelBehaviour* behaviour = behaviour_;
    // Saved before it is overwritten on the next line; the destructor puts it back.
    wiring_->outerLevel = RopeManager::CurrentLevel;
    RopeManager::CurrentLevel = [behaviour] { return behaviour; };
    for (auto* r : rt.FindAll<RopeController>(true)) r->Initialize({0, 0, 0, 1});
    behaviour_->Initialize();
    wiring_->finger = std::make_unique<DirectFinger>(rt, *wiring_->manager);
}

void PhysicalLevel::StartFirstStage() {
    // Waits at most 600 frames, 10 s of game time, for a stage to become current, and carries on
    // either way.
    for (int i = 0; i < 600 && !behaviour_->CurrentStage(); ++i) runtime_->Frame(kFrame);
    RunFor(0.5);  // the blend to the stage's camera begins
    // Blends move the view; a finger waits for the picture to hold still.
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    glm::vec3 last = cam->GetTransform().Position();
    for (int still = 0, i = 0; still < 3 && i < 600; ++i) {
        runtime_->Frame(kFrame);
        const glm::vec3 now = cam->GetTransform().Position();
        // Three frames in a row must each move the camera by less than 1e-4; one larger step
        // starts the count again, so a slow moment within a blend is less likely to pass for its
        // end. After 600 frames the wait ends anyway.
        still = glm::length(now - last) < 1e-4f ? still + 1 : 0;
        last = now;
    }
}

PhysicalLevel::~PhysicalLevel() {
    // The order matters. The link set by the constructor returns a behaviour that lives in this
    // runtime, so it is replaced first; then the wiring goes, whose finger refers to the manager
    // and the runtime; the runtime goes last.
    RopeManager::CurrentLevel = wiring_->outerLevel;
    wiring_.reset();
    runtime_.reset();
}

Finger& PhysicalLevel::TheFinger() const {
    return *wiring_->finger;
}

void PhysicalLevel::RunFor(double seconds) {
    // Time passes in whole frames, so the run may overshoot `seconds` by up to one frame.
    const double end = runtime_->time.time + seconds;
    while (runtime_->time.time < end) runtime_->Frame(kFrame);
}

Scripts::LevelStage& PhysicalLevel::Stage() const {
    return *behaviour_->Stages()[static_cast<std::size_t>(stage_)].Get();
}

void PhysicalLevel::Drag(const PuzzleMove& move) {
    // Followed only while a stage is current. Once the last stage is won the index stays on it,
    // and Stage and Observe keep reading the board just played.
    if (behaviour_->CurrentStage()) stage_ = behaviour_->CurrentStageIndex();
    const StageData& stage = data_.stages[static_cast<std::size_t>(stage_)];
    RopeController* rope = Stage().Ropes()[static_cast<std::size_t>(move.rope)];
    RopeHandle* handle = move.end == 0 ? rope->Handle1() : rope->Handle2();
    const glm::vec3 target = stage.SocketPosition(move.target);
    const glm::vec3 aim = target + glm::vec3(0, 1, 0);
    Autoplayer::DragOnce(TheFinger(), handle->GetTransform().Position(), target, [&] {
        // Arrival is measured across the board, so a handle carried high above the socket counts
        // once it is within 0.12 of it.
        const glm::vec3 p = handle->GetTransform().Position();
        return glm::length(glm::vec2(p.x - aim.x, p.z - aim.z)) < 0.12f;
    });
    // Twelve frames are 0.2 s, twice the length of the snap, so the handle has landed before
    // anyone reads the board.
    for (int i = 0; i < 12; ++i) runtime_->Frame(kFrame);  // the snap takes 0.1 s
}

std::vector<ObservedRope> PhysicalLevel::Observe() const {
    return ObserveRopes(data_.stages[static_cast<std::size_t>(stage_)], Stage().Ropes());
}

AutoplayResult PlayWithPhysics(const LevelData& level, double limitSeconds) {
    PhysicalLevel physical(level);
    bool victory = false;
    physical.Behaviour().Picture()->VictoryRequested.Subscribe([&] { victory = true; });
    Autoplayer player(physical.Behaviour(), physical.Data(), physical.TheFinger(),
                      [&] { return victory; });
    return player.Play(limitSeconds);
}

MoveOutcome RulesVerdict(const PuzzleBoard& board, PuzzleState& state, const PuzzleMove& move) {
    MoveOutcome out;
    // Asked before Play, because Play changes the state and a refused move must leave it as it
    // was.
    if (!state.IsLegal(board, move)) {
        out.refused = true;
        return out;
    }
    out.collected = state.Play(board, move);
    // MoveOutcome compares its lists element by element, and RopesOutcome lists ropes in ascending
    // order, so the rules' list needs the same order for equal outcomes to match.
    std::sort(out.collected.begin(), out.collected.end());
    return out;
}

MoveOutcome RopesOutcome(const std::vector<ObservedRope>& before,
                         const std::vector<ObservedRope>& after, const PuzzleMove& move) {
    MoveOutcome out;
    const ObservedRope& moved = after[static_cast<std::size_t>(move.rope)];
    // Whatever is not the target counts as refused, a handle resting on no socket included. A
    // collected rope has left the board, so its ends say nothing about the drop and it counts as
    // accepted.
    out.refused = !moved.collected && moved.ends[move.end] != move.target;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Ropes already collected before the drag are not this move's doing.
        if (after[i].collected && !before[i].collected)
            out.collected.push_back(static_cast<int>(i));
    }
    return out;
}

bool SameBoard(const PuzzleState& rules, const std::vector<ObservedRope>& ropes) {
    if (static_cast<int>(ropes.size()) != rules.RopeCount()) return false;
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        const PuzzleRope& r = rules.Ropes()[i];
        if (r.collected != ropes[i].collected) return false;
        // The ends of a collected rope are not compared, since it no longer occupies the board.
        if (r.collected) continue;
        if (r.ends[0] != ropes[i].ends[0] || r.ends[1] != ropes[i].ends[1]) return false;
    }
    return true;
}

namespace {

// Every move a player can try from `state`: each plug of a rope still on the board to each free
// socket within reach of its other end, whether its rope may move or not.
std::vector<PuzzleMove> TriableMoves(const PuzzleBoard& board, const PuzzleState& state) {
    std::vector<PuzzleMove> out;
    for (int r = 0; r < state.RopeCount(); ++r) {
        const PuzzleRope& rope = state.Ropes()[static_cast<std::size_t>(r)];
        if (rope.collected) continue;
        for (int e = 0; e < 2; ++e) {
            for (int t = 0; t < board.SocketCount(); ++t) {
                // Reach is measured from the end that stays put, 1 - e. Layers are not looked at,
                // so moves of a rope held down by others are listed too and the rules get the
                // chance to refuse them.
                if (state.RopeAt(t) >= 0 || !board.InReach(t, rope.ends[1 - e], rope)) continue;
                out.push_back({r, e, t, rope.ends[e]});
            }
        }
    }
    return out;
}

// Ropes on sockets 0 and 3, then a collected one, then one on 2 and 5 read "0-3 x 2-5".
std::string BoardText(const std::vector<ObservedRope>& ropes) {
    std::string s;
    for (const ObservedRope& r : ropes) {
        if (!s.empty()) s += ' ';
        s += r.collected ? "x" : std::to_string(r.ends[0]) + "-" + std::to_string(r.ends[1]);
    }
    return s;
}

}  // namespace

std::vector<PuzzleMove> FirstStageMoves(const LevelData& level) {
    // The level must have at least one stage; front() on an empty list is undefined.
    const StageData& stage = level.stages.front();
    return TriableMoves(PuzzleBoard::FromStage(stage), PuzzleState::FromStage(stage));
}

std::string PlayRandomDrags(const LevelData& level, unsigned seed, int drags, double restSeconds) {
    const StageData& stage = level.stages.front();
    const PuzzleBoard board = PuzzleBoard::FromStage(stage);
    PuzzleState rules = PuzzleState::FromStage(stage);
    PhysicalLevel physical(level);
    physical.StartFirstStage();
    // A small generator of our own: the same drags on every standard library.
    std::uint64_t x =
        0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(seed) * 0xbf58476d1ce4e5b9ull);
    // An xorshift step with a multiplied output. The shifts turn a zero state into zero for ever,
    // so the state starts from a non-zero constant mixed with the seed; seed 0 starts from that
    // constant itself.
    auto next = [&x] {
        x ^= x >> 12, x ^= x << 25, x ^= x >> 27;
        return x * 0x2545f4914f6cdd1dull;
    };
    std::string played;
    for (int i = 0; i < drags && !rules.Solved(); ++i) {
        const std::vector<PuzzleMove> moves = TriableMoves(board, rules);
        // Also keeps the remainder below from dividing by zero.
        if (moves.empty()) break;
        const PuzzleMove move = moves[static_cast<std::size_t>(next() % moves.size())];
        played += (played.empty() ? "" : "; ") + Describe(move);
        // The rules move first and `rules` changes in place. The next drag is drawn from that
        // state, which is only sound because the loop goes on solely when the ropes agree with it.
        const MoveOutcome verdict = RulesVerdict(board, rules, move);
        physical.Drag(move);
        // The stage collects a rope only after every handle has rested for a while. Observed too
        // early, a freed rope would still be on the board and look like a disagreement.
        physical.RunFor(restSeconds);
        const std::vector<ObservedRope> seen = physical.Observe();
        if (!SameBoard(rules, seen)) {
            std::vector<ObservedRope> expected;
            for (const PuzzleRope& r : rules.Ropes())
                expected.push_back({r.collected, {r.ends[0], r.ends[1]}});
            // The report names the seed and every drag up to the failing one, enough to repeat the
            // run, then shows both boards in the same notation.
            return level.name + " seed " + std::to_string(seed) + " after " + played + " (" +
                   Describe(verdict) + "): rules " + BoardText(expected) + ", ropes " +
                   BoardText(seen);
        }
    }
    return {};
}

// Two freed ropes read "collected {1, 4}"; an accepted move that frees none reads "collected {}".
std::string Describe(const MoveOutcome& outcome) {
    if (outcome.refused) return "refused";
    std::string s = "collected {";
    for (std::size_t i = 0; i < outcome.collected.size(); ++i)
        s += (i ? ", " : "") + std::to_string(outcome.collected[i]);
    return s + "}";
}

}  // namespace Game::Level
