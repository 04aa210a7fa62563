// The puzzle model a planner keeps of the running stage, and what it learns when the game does
// not do what the model says: a move the game sent back is not tried again from that situation,
// and ropes the model calls free that the game keeps count as touching their nearest rope from
// then on. The autoplayer and the hint both plan from one; each takes in the board its own way.
#pragma once

#include <cstddef>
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

}  // namespace Game::Level
