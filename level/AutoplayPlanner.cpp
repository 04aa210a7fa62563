// Planning for the autoplayer. A plan is kept while the board follows it; any surprise makes the
// next call plan again from the observed board with what was learnt.
#include "level/AutoplayPlanner.h"

#include <limits>

namespace Game::Level {
namespace {

std::string FailKey(const PuzzleState& s, const PuzzleMove& m) {
    return s.Key() + "|" + std::to_string(m.rope) + ":" + std::to_string(m.end) + ":" +
           std::to_string(m.target);
}

float LineDistance(const PuzzleBoard& b, const PuzzleRope& x, const PuzzleRope& y) {
    // The distance of the two lines, sampled: only used to pick the nearest rope.
    auto p = [&](int s) { return b.Sockets()[static_cast<std::size_t>(s)]; };
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= 16; ++i) {
        glm::vec2 a = glm::mix(p(x.ends[0]), p(x.ends[1]), static_cast<float>(i) / 16.0f);
        for (int k = 0; k <= 16; ++k) {
            glm::vec2 c = glm::mix(p(y.ends[0]), p(y.ends[1]), static_cast<float>(k) / 16.0f);
            best = std::min(best, glm::length(a - c));
        }
    }
    return best;
}

}  // namespace

AutoplayPlanner::AutoplayPlanner(const StageData& stage, PuzzleRules rules)
    : board_(PuzzleBoard::FromStage(stage, rules)), state_(PuzzleState::FromStage(stage)) {
    SolveResult first = Solve(board_, state_);
    par_ = static_cast<int>(first.moves.size());
}

bool AutoplayPlanner::Observe(const std::vector<ObservedRope>& ropes) {
    bool same = true;
    auto& mine = state_.MutableRopes();
    for (std::size_t i = 0; i < ropes.size() && i < mine.size(); ++i) {
        if (mine[i].collected != ropes[i].collected) {
            same = false;
            mine[i].collected = ropes[i].collected;
        }
        if (ropes[i].collected) continue;
        for (int e = 0; e < 2; ++e) {
            if (ropes[i].ends[e] >= 0 && ropes[i].ends[e] != mine[i].ends[e]) {
                same = false;
                mine[i].ends[e] = ropes[i].ends[e];
            }
        }
    }
    if (!same) dirty_ = true;
    return same;
}

std::optional<PuzzleMove> AutoplayPlanner::NextMove() {
    if (state_.Solved()) return std::nullopt;
    if (dirty_ || plan_.empty() || !state_.IsLegal(board_, plan_.front())) Replan();
    if (plan_.empty()) return std::nullopt;
    return plan_.front();
}

void AutoplayPlanner::Moved(const PuzzleMove& move, bool carriedOut) {
    if (!carriedOut) {
        failed_.insert(FailKey(state_, move));
        dirty_ = true;
        return;
    }
    // Predict the collections too, so that a board that follows the plan is no surprise.
    state_.Play(board_, move);
    if (!plan_.empty() && plan_.front() == move) {
        plan_.erase(plan_.begin());
    } else {
        dirty_ = true;
    }
}

std::vector<int> AutoplayPlanner::ExpectedCollections() const {
    std::vector<int> out;
    for (int i = 0; i < state_.RopeCount(); ++i) {
        const PuzzleRope& r = state_.Ropes()[static_cast<std::size_t>(i)];
        if (r.collected || state_.IsFree(board_, i)) out.push_back(i);
    }
    return out;
}

std::vector<int> AutoplayPlanner::Overdue(const std::vector<ObservedRope>& ropes) const {
    std::vector<int> out;
    for (int i = 0; i < state_.RopeCount() && i < static_cast<int>(ropes.size()); ++i) {
        if (!ropes[static_cast<std::size_t>(i)].collected &&
            (state_.Ropes()[static_cast<std::size_t>(i)].collected || state_.IsFree(board_, i))) {
            out.push_back(i);
        }
    }
    return out;
}

void AutoplayPlanner::StillTangled(const std::vector<int>& ropes) {
    for (int r : ropes) state_.MutableRopes()[static_cast<std::size_t>(r)].collected = false;
    for (int r : ropes) {
        const PuzzleRope& a = state_.Ropes()[static_cast<std::size_t>(r)];
        int nearest = -1;
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < state_.RopeCount(); ++k) {
            const PuzzleRope& b = state_.Ropes()[static_cast<std::size_t>(k)];
            if (k == r || b.collected) continue;
            float d = LineDistance(board_, a, b);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (nearest >= 0)
            board_.AddTouchOverride(a, state_.Ropes()[static_cast<std::size_t>(nearest)]);
    }
    dirty_ = true;
}

void AutoplayPlanner::Replan() {
    dirty_ = false;
    ++replans_;
    SolveOptions options;
    options.maxExpanded = 100000;
    options.forbidden = [this](const PuzzleState& s, const PuzzleMove& m) {
        return failed_.count(FailKey(s, m)) != 0;
    };
    // The search collects the ropes it calls free before planning; the planner's own state must
    // not, or a rope the game keeps would vanish from the model.
    SolveResult r = Solve(board_, state_, options);
    plan_ = r.solved ? r.moves : std::vector<PuzzleMove>{};
}

}  // namespace Game::Level
