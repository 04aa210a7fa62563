// Planning for the autoplayer. A plan is kept while the board follows it; any surprise makes the
// next call plan again from the observed board with what was learnt.
#include "level/AutoplayPlanner.h"

#include <limits>

namespace Game::Level {

AutoplayPlanner::AutoplayPlanner(const StageData& stage, PuzzleRules rules)
    : puzzle_(stage, rules) {
    SolveResult first = Solve(puzzle_.Board(), puzzle_.State());
    par_ = static_cast<int>(first.moves.size());
}

bool AutoplayPlanner::Observe(const std::vector<ObservedRope>& ropes) {
    bool same = true;
    PuzzleState& state = puzzle_.MutableState();
    auto& mine = state.MutableRopes();
    for (std::size_t i = 0; i < ropes.size() && i < mine.size(); ++i) {
        if (mine[i].collected != ropes[i].collected) {
            same = false;
            mine[i].collected = ropes[i].collected;
            // Its plugs left their sockets (a crumbling one is gone).
            if (ropes[i].collected) state.Leave(mine[i].ends[0]), state.Leave(mine[i].ends[1]);
        }
        if (ropes[i].collected) continue;
        for (int e = 0; e < 2; ++e) {
            if (ropes[i].ends[e] >= 0 && ropes[i].ends[e] != mine[i].ends[e]) {
                same = false;
                state.Leave(mine[i].ends[e]);
                mine[i].ends[e] = ropes[i].ends[e];
            }
        }
    }
    if (!same) dirty_ = true;
    return same;
}

std::optional<PuzzleMove> AutoplayPlanner::NextMove() {
    if (State().Solved()) return std::nullopt;
    if (dirty_ || plan_.empty() || !State().IsLegal(Board(), plan_.front())) Replan();
    if (plan_.empty()) return std::nullopt;
    return plan_.front();
}

void AutoplayPlanner::Moved(const PuzzleMove& move, bool carriedOut) {
    if (!carriedOut) {
        puzzle_.Refuse(move);
        dirty_ = true;
        return;
    }
    // Predict the collections too, so that a board that follows the plan is no surprise.
    puzzle_.MutableState().Play(puzzle_.Board(), move);
    if (!plan_.empty() && plan_.front() == move) {
        plan_.erase(plan_.begin());
    } else {
        dirty_ = true;
    }
}

std::vector<int> AutoplayPlanner::ExpectedCollections() const {
    std::vector<int> out;
    for (int i = 0; i < State().RopeCount(); ++i) {
        const PuzzleRope& r = State().Ropes()[static_cast<std::size_t>(i)];
        if (r.collected || State().IsFree(Board(), i)) out.push_back(i);
    }
    return out;
}

void AutoplayPlanner::StillTangled(const std::vector<int>& ropes) {
    puzzle_.StillTangled(ropes);
    dirty_ = true;
}

void AutoplayPlanner::Replan() {
    dirty_ = false;
    ++replans_;
    // The search collects the ropes it calls free before planning; the planner's own state must
    // not, or a rope the game keeps would vanish from the model.
    PlanSearch search(puzzle_, 100000);
    while (!search.Step(std::numeric_limits<std::size_t>::max() / 4)) {
    }
    const SolveResult& r = search.Result();
    plan_ = r.solved ? r.moves : std::vector<PuzzleMove>{};
}

}  // namespace Game::Level
