// What a planner's puzzle model learns from the game; see LearntPuzzle.h.
#include "level/LearntPuzzle.h"

#include <limits>

namespace Game::Level {
namespace {

// The key ties a move to the situation it was tried in, so the same move stays allowed from other
// situations. Rope 1, end 0, target 5 gives the state's key followed by "|1:0:5"; the separators
// keep rope 1, end 12 apart from rope 11, end 2.
std::string RefusalKey(const PuzzleState& s, const PuzzleMove& m) {
    return s.Key() + "|" + std::to_string(m.rope) + ":" + std::to_string(m.end) + ":" +
           std::to_string(m.target);
}

}  // namespace

LearntPuzzle::LearntPuzzle(const StageData& stage, PuzzleRules rules)
    : board_(PuzzleBoard::FromStage(stage, rules)), state_(PuzzleState::FromStage(stage)) {}

// Call this while the state still describes the situation before the move, because the key is
// taken from it as it stands now. Refusing the same move twice leaves one entry.
void LearntPuzzle::Refuse(const PuzzleMove& move) {
    refused_.insert(RefusalKey(state_, move));
}

SolveOptions LearntPuzzle::SearchOptions(std::size_t budget) const {
    SolveOptions options;
    options.maxExpanded = budget;
    // The test uses the state the search is looking at, not the current one, so a refused move is
    // also barred when a plan reaches that situation several moves later. Capturing `this` is what
    // ties the options to this model's lifetime.
    options.forbidden = [this](const PuzzleState& s, const PuzzleMove& m) {
        return refused_.count(RefusalKey(s, m)) != 0;
    };
    return options;
}

std::vector<int> LearntPuzzle::Overdue(const std::vector<ObservedRope>& ropes) const {
    std::vector<int> out;
    // Ropes are matched by index, and the loop stops at the shorter of the two lists, so a partial
    // or empty observation reports only on the ropes it covers.
    for (int i = 0; i < state_.RopeCount() && i < static_cast<int>(ropes.size()); ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!ropes[at].collected && (state_.Ropes()[at].collected || state_.IsFree(board_, i)))
            out.push_back(i);
    }
    return out;
}

void LearntPuzzle::StillTangled(const std::vector<int>& ropes) {
    // All the flags are cleared before the first search for a neighbour. With a single loop, ropes
    // later in the list would still count as collected and could not be chosen as nearest to the
    // earlier ones. The indices are not checked here.
    for (int r : ropes) state_.MutableRopes()[static_cast<std::size_t>(r)].collected = false;
    for (int r : ropes) {
        const PuzzleRope& a = state_.Ropes()[static_cast<std::size_t>(r)];
        int nearest = -1;
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < state_.RopeCount(); ++k) {
            const PuzzleRope& b = state_.Ropes()[static_cast<std::size_t>(k)];
            if (k == r || b.collected) continue;
            const float d = board_.Gap(a, b);
            // The strict comparison gives a tie to the rope with the lower index.
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        // The index stays -1 when no other uncollected rope is left, and then there is nothing to
        // touch.
        if (nearest >= 0)
            board_.AddTouchOverride(a, state_.Ropes()[static_cast<std::size_t>(nearest)]);
    }
}

PlanSearch::PlanSearch(const LearntPuzzle& puzzle, std::size_t budget)
    : puzzle_(puzzle),
      budget_(budget),
      plain_(puzzle.Board(), puzzle.State(), puzzle.SearchOptions(budget)) {}

// Runs two searches one after the other, both from the same state and each with the full budget.
// It is called repeatedly until it returns true; further calls then change nothing.
bool PlanSearch::Step(std::size_t expansions) {
    if (done_) return true;
    if (!careful_) {
        if (!plain_.Step(expansions)) return false;
        result_ = plain_.Result();
        // Without a plan, or with an empty one, there is no length for a careful plan to match, so
        // the second search is skipped.
        if (!result_.solved || result_.moves.empty()) {
            done_ = true;
            return true;
        }
        // The second search is only set up here; its first expansions come with the next call,
        // which keeps this call within its slice.
        careful_ = std::make_unique<PuzzleSearch>(puzzle_.Board().PreferringPlugs(),
                                                  puzzle_.State(), puzzle_.SearchOptions(budget_));
        return false;
    }
    if (!careful_->Step(expansions)) return false;
    const SolveResult& careful = careful_->Result();
    // Equal length is enough: against a plain plan of 4 moves a careful one of 4 wins, and one of
    // 5 is dropped.
    if (careful.solved && careful.moves.size() <= result_.moves.size()) {
        // The plain count is saved because the assignment overwrites it. With 30 situations
        // expanded by the first search and 50 by the second, the result reports 80.
        const std::size_t expanded = result_.expanded;
        result_ = careful;
        result_.expanded += expanded;
    } else {
        result_.expanded += careful.expanded;
    }
    done_ = true;
    return true;
}

std::size_t PlanSearch::Expanded() const {
    return plain_.Expanded() + (careful_ ? careful_->Expanded() : 0);
}

}  // namespace Game::Level
