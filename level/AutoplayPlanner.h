// The autoplayer's head: it keeps a puzzle model of the running stage, takes in what the board
// shows after every move (which socket each handle rests on, which ropes are collected), and
// hands out the next move of a plan. When the board does not do what the model predicted (a move
// sent back, ropes the physics keeps together), it learns that and plans again from what it sees.
#pragma once

#include <optional>
#include <vector>

#include "level/LearntPuzzle.h"

namespace Game::Level {

class AutoplayPlanner {
public:
    explicit AutoplayPlanner(const StageData& stage, PuzzleRules rules = {});

    // The board as it is now. Returns false when it differs from what the last move predicted.
    bool Observe(const std::vector<ObservedRope>& ropes);
    // The next move, or none when the stage is solved or no plan is left.
    std::optional<PuzzleMove> NextMove();
    // The outcome of the move handed out last: carried out (the rope now lies on top) or sent
    // back (the move is not tried again from this situation).
    void Moved(const PuzzleMove& move, bool carriedOut);
    // Ropes the model calls free but the game has not collected after a fair wait: from now on
    // they count as touching their nearest rope where they lie.
    void StillTangled(const std::vector<int>& ropes);

    const PuzzleState& State() const { return puzzle_.State(); }
    const PuzzleBoard& Board() const { return puzzle_.Board(); }
    int Replans() const { return replans_; }
    int Par() const { return par_; }
    // Ropes the model has collected or calls free (the game should collect them all).
    std::vector<int> ExpectedCollections() const;
    // Of those, the ones the observed board still holds.
    std::vector<int> Overdue(const std::vector<ObservedRope>& ropes) const {
        return puzzle_.Overdue(ropes);
    }

private:
    void Replan();

    LearntPuzzle puzzle_;
    std::vector<PuzzleMove> plan_;
    int replans_ = 0;
    int par_ = 0;
    bool dirty_ = true;
};

}  // namespace Game::Level
