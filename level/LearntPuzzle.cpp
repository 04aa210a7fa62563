// What a planner's puzzle model learns from the game; see LearntPuzzle.h.
#include "level/LearntPuzzle.h"

#include <limits>

namespace Game::Level {
namespace {

std::string RefusalKey(const PuzzleState& s, const PuzzleMove& m) {
    return s.Key() + "|" + std::to_string(m.rope) + ":" + std::to_string(m.end) + ":" +
           std::to_string(m.target);
}

}  // namespace

LearntPuzzle::LearntPuzzle(const StageData& stage, PuzzleRules rules)
    : board_(PuzzleBoard::FromStage(stage, rules)), state_(PuzzleState::FromStage(stage)) {}

void LearntPuzzle::Refuse(const PuzzleMove& move) {
    refused_.insert(RefusalKey(state_, move));
}

SolveOptions LearntPuzzle::SearchOptions(std::size_t budget) const {
    SolveOptions options;
    options.maxExpanded = budget;
    options.forbidden = [this](const PuzzleState& s, const PuzzleMove& m) {
        return refused_.count(RefusalKey(s, m)) != 0;
    };
    return options;
}

std::vector<int> LearntPuzzle::Overdue(const std::vector<ObservedRope>& ropes) const {
    std::vector<int> out;
    for (int i = 0; i < state_.RopeCount() && i < static_cast<int>(ropes.size()); ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!ropes[at].collected && (state_.Ropes()[at].collected || state_.IsFree(board_, i)))
            out.push_back(i);
    }
    return out;
}

void LearntPuzzle::StillTangled(const std::vector<int>& ropes) {
    for (int r : ropes) state_.MutableRopes()[static_cast<std::size_t>(r)].collected = false;
    for (int r : ropes) {
        const PuzzleRope& a = state_.Ropes()[static_cast<std::size_t>(r)];
        int nearest = -1;
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < state_.RopeCount(); ++k) {
            const PuzzleRope& b = state_.Ropes()[static_cast<std::size_t>(k)];
            if (k == r || b.collected) continue;
            const float d = board_.Gap(a, b);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (nearest >= 0)
            board_.AddTouchOverride(a, state_.Ropes()[static_cast<std::size_t>(nearest)]);
    }
}

}  // namespace Game::Level
