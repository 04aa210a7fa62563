// The puzzle model a planner keeps of the running stage, and what it learns when the game does
// not do what the model says: a move the game sent back is not tried again from that situation,
// and ropes the model calls free that the game keeps count as touching their nearest rope from
// then on. The autoplayer and the hint both plan from one; each takes in the board its own way.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/PuzzleModel.h"

namespace Game::Level {

// One rope as the board shows it now.
struct ObservedRope {
    bool collected = false;
    int ends[2] = {-1, -1};  // sockets under the two handles, -1 when a handle is on none
};

class LearntPuzzle {
public:
    LearntPuzzle(const StageData& stage, PuzzleRules rules);

    const PuzzleBoard& Board() const { return board_; }
    const PuzzleState& State() const { return state_; }
    PuzzleState& MutableState() { return state_; }

    // `move` was tried from the current situation and the game sent it back.
    void Refuse(const PuzzleMove& move);
    // A search of at most `budget` expansions that never tries a refused move again; this model
    // must outlive the search.
    SolveOptions SearchOptions(std::size_t budget) const;

    // Ropes the model has collected or calls free that the observed board still holds.
    std::vector<int> Overdue(const std::vector<ObservedRope>& ropes) const;
    // Those ropes touch something the model does not see: from now on they count as touching
    // their nearest rope where they lie, and as not collected.
    void StillTangled(const std::vector<int>& ropes);

private:
    PuzzleBoard board_;
    PuzzleState state_;
    std::set<std::string> refused_;  // state key + move
};

// The planners' search, a slice at a time: the shortest plan by the level's rules and then, of the
// plans as short, one that also takes a plug resting beside a rope for lying over it or under it
// (PuzzleRules::plugsHoldDown) where there is one. The real ropes follow that one: a rope pressed
// under another rope's plug is held down by it as by a crossing, and lifting it hooks the other.
class PlanSearch {
public:
    // `puzzle` must outlive the search.
    PlanSearch(const LearntPuzzle& puzzle, std::size_t budget);

    // Expands at most `expansions` more situations; true once the plan is chosen.
    bool Step(std::size_t expansions);
    bool Done() const { return done_; }
    // The chosen plan once Done() (the level's rules' answer when no careful plan is as short).
    const SolveResult& Result() const { return result_; }
    std::size_t Expanded() const;

private:
    const LearntPuzzle& puzzle_;
    std::size_t budget_;
    PuzzleSearch plain_;
    std::unique_ptr<PuzzleSearch> careful_;
    SolveResult result_;
    bool done_ = false;
};

}  // namespace Game::Level
