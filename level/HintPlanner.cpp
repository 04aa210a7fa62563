// The hint's planning; see HintPlanner.h.
#include "level/HintPlanner.h"

namespace Game::Level {

HintPlanner::HintPlanner(const StageData& stage, PuzzleRules rules) : puzzle_(stage, rules) {}

void HintPlanner::Observe(const std::vector<ObservedRope>& ropes) {
    PuzzleState& state = puzzle_.MutableState();
    // Ropes are matched by index, and the shorter list sets the end, so a surplus on either side
    // is left alone.
    for (std::size_t i = 0; i < ropes.size() && i < state.Ropes().size(); ++i) {
        PuzzleRope& mine = state.MutableRopes()[i];
        if (ropes[i].collected && !mine.collected)
            state.Leave(mine.ends[0]), state.Leave(mine.ends[1]);
        // The board wins both ways: a rope the model had collected counts as present again if the
        // board still holds it.
        mine.collected = ropes[i].collected;
        if (ropes[i].collected) continue;
        for (int e = 0; e < 2; ++e) {
            const int now = ropes[i].ends[e];
            // With ends {3, 7} in the model and {3, 9} seen, only end 1 is moved, from 7 to 9.
            const int was = state.Ropes()[i].ends[e];
            // A handle seen on no socket (between two, on its way) keeps its last known one.
            if (now >= 0 && now != was) state.ApplyMove({static_cast<int>(i), e, now, was});
        }
    }
}

void HintPlanner::Moved(const PuzzleMove& move) {
    PuzzleState& state = puzzle_.MutableState();
    if (move.rope < 0 || move.rope >= state.RopeCount() || move.end < 0 || move.end > 1) return;
    const PuzzleRope& rope = state.Ropes()[static_cast<std::size_t>(move.rope)];
    // A drop the model already holds is not applied twice, which would lay the rope on top again.
    if (rope.collected || rope.ends[move.end] == move.target) return;
    state.ApplyMove(move);
}

void HintPlanner::Start(std::size_t budget) {
    search_ = std::make_unique<PlanSearch>(puzzle_, budget);
    status_ = Status::Planning;
}

HintPlanner::Status HintPlanner::Step(std::size_t slice) {
    if (status_ != Status::Planning || !search_) return status_;
    if (!search_->Step(slice)) return status_;
    const SolveResult& r = search_->Result();
    // A solved result without moves means nothing is left to do; keeping it apart from Found
    // guarantees Move() a first move to return.
    status_ = !r.solved ? Status::NotFound : r.moves.empty() ? Status::Solved : Status::Found;
    return status_;
}

std::optional<PuzzleMove> HintPlanner::Move() const {
    if (status_ != Status::Found || !search_) return std::nullopt;
    return search_->Result().moves.front();
}

}  // namespace Game::Level
