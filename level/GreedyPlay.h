// The obvious play a level must not reward: at every turn take the move that frees the most
// ropes. The level rules ask that this fails to finish within par in enough stages of the
// campaign (a puzzle that greed solves asks nothing), and the level editor shows its verdict for
// the stage being built.
//
// The play is deterministic. Among the legal moves (PuzzleState::LegalMoves) it takes the one
// that frees the most ropes; of those, the one that leaves the fewest touching pairs; of those,
// the first in the order LegalMoves lists them (by rope, then end, then target socket). It stops
// when the stage is solved, when no move is legal, or after kGreedyMoveLimit moves beyond par.
#pragma once

#include <vector>

#include "level/LevelData.h"
#include "level/PuzzleModel.h"

namespace Game::Level {

// Moves beyond par the greedy play is followed for, to say how far over par it ends (or that it
// goes round in circles).
inline constexpr int kGreedyMoveLimit = 10;

struct GreedyVerdict {
    int par = 0;            // the fewest moves, as the puzzle search proves them
    bool finished = false;  // greed solved the stage (within par + kGreedyMoveLimit moves)
    int moves = 0;          // moves greed made
    std::vector<PuzzleMove> played;
    bool WithinPar() const { return finished && moves <= par; }
};

// The greedy play from `start` (ropes free at the start are collected first, as the game does),
// judged against `par`.
GreedyVerdict PlayGreedy(const PuzzleBoard& board, const PuzzleState& start, int par);

// The same for a stage as a level file holds it: par comes from the puzzle search. A stage the
// search cannot solve has par 0 and is never within par.
GreedyVerdict PlayGreedy(const StageData& stage);

}  // namespace Game::Level
