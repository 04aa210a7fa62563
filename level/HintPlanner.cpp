// The hint's planning; see HintPlanner.h.
#include "level/HintPlanner.h"

#include <limits>

namespace Game::Level {
namespace {

std::string RefusalKey(const PuzzleState& s, const PuzzleMove& m) {
    return s.Key() + "|" + std::to_string(m.rope) + ":" + std::to_string(m.end) + ":" +
           std::to_string(m.target);
}

}  // namespace

HintPlanner::HintPlanner(const StageData& stage, PuzzleRules rules)
    : board_(PuzzleBoard::FromStage(stage, rules)), state_(PuzzleState::FromStage(stage)) {}

void HintPlanner::Observe(const std::vector<ObservedRope>& ropes) {
    for (std::size_t i = 0; i < ropes.size() && i < state_.Ropes().size(); ++i) {
        state_.MutableRopes()[i].collected = ropes[i].collected;
        if (ropes[i].collected) continue;
        for (int e = 0; e < 2; ++e) {
            const int now = ropes[i].ends[e];
            const int was = state_.Ropes()[i].ends[e];
            // A handle seen on no socket (between two, on its way) keeps its last known one.
            if (now >= 0 && now != was) state_.ApplyMove({static_cast<int>(i), e, now, was});
        }
    }
}

std::vector<int> HintPlanner::Overdue(const std::vector<ObservedRope>& ropes) const {
    std::vector<int> out;
    for (int i = 0; i < state_.RopeCount() && i < static_cast<int>(ropes.size()); ++i) {
        if (!ropes[static_cast<std::size_t>(i)].collected && state_.IsFree(board_, i))
            out.push_back(i);
    }
    return out;
}

void HintPlanner::StillTangled(const std::vector<int>& ropes) {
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

void HintPlanner::Refused(const PuzzleMove& move) {
    refused_.insert(RefusalKey(state_, move));
}

void HintPlanner::Start(std::size_t budget) {
    SolveOptions options;
    options.maxExpanded = budget;
    options.forbidden = [this](const PuzzleState& s, const PuzzleMove& m) {
        return refused_.count(RefusalKey(s, m)) != 0;
    };
    search_ = std::make_unique<PuzzleSearch>(board_, state_, std::move(options));
    status_ = Status::Planning;
}

HintPlanner::Status HintPlanner::Step(std::size_t slice) {
    if (status_ != Status::Planning || !search_) return status_;
    if (!search_->Step(slice)) return status_;
    const SolveResult& r = search_->Result();
    status_ = !r.solved ? Status::NotFound : r.moves.empty() ? Status::Solved : Status::Found;
    return status_;
}

std::optional<PuzzleMove> HintPlanner::Move() const {
    if (status_ != Status::Found || !search_) return std::nullopt;
    return search_->Result().moves.front();
}

}  // namespace Game::Level
