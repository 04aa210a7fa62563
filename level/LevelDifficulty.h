// How hard a stage is to think through, beyond the length of its shortest solution. All figures
// come from the puzzle search that proves par:
//  - branching: how many moves the player can choose from, on average, in the situations of a
//    shortest solution (many plausible moves make the right one harder to see);
//  - wrong first moves: of the moves possible at the start, how many cannot be followed by a
//    solution of par moves (a wrong start costs extra moves, or locks the stage);
//  - worst first move: the extra moves the costliest solvable first move forces; two or more
//    means the order of moves matters, not just which ropes move;
//  - rope moves beyond one per rope: a stage whose par exceeds its ropes makes some rope walk
//    (the reach sends a handle through free sockets, or a plug moves twice);
//  - par without the reach: the same search on the same board with ends that may go anywhere;
//    when it is shorter than par, the reach itself forces a detour through free sockets.
// The score weighs them into one number so that levels can be put in order.
#pragma once

#include <string>
#include <vector>

#include "level/LevelData.h"
#include "level/PuzzleModel.h"

namespace Game::Level {

struct StageDifficulty {
    int ropes = 0;
    int par = 0;
    bool proven = false;        // par is proven to be the fewest moves
    double branching = 0.0;     // mean legal moves along the solution
    int firstMoves = 0;         // legal moves at the start
    int wrongFirstMoves = 0;    // first moves after which par cannot be kept
    int lockingFirstMoves = 0;  // first moves after which the stage cannot be solved
    int worstFirstMove = 0;     // extra moves forced by the costliest solvable first move
    bool handleTwice = false;   // the solution found carries one handle twice
    int parWithoutReach = -1;   // moves of a solution found with unlimited reach (-1: none)
    double score = 0.0;
    bool OrderMatters() const { return worstFirstMove >= 2 || lockingFirstMoves > 0; }
    // Some solution without the reach is shorter than every solution with it (par is proven
    // fewest, and a found solution is at least as long as the fewest).
    bool Detour() const { return proven && parWithoutReach >= 0 && parWithoutReach < par; }
    double WrongShare() const {
        return firstMoves ? static_cast<double>(wrongFirstMoves) / firstMoves : 0.0;
    }
};

// `solution` is a shortest solution from `start` (as Solve found it); the first-move figures
// need one search per legal first move, each bounded by `options.maxExpanded`.
StageDifficulty MeasureStage(const PuzzleBoard& board, const PuzzleState& start,
                             const SolveResult& solution, const SolveOptions& options = {});

double StageScore(const StageDifficulty& d);

// The fewest moves found on `board` when a handle may be carried to any free socket: compared
// with par it tells whether the reach makes the player walk a rope through free sockets.
int ParWithoutReach(const PuzzleBoard& board, const PuzzleState& start,
                    const SolveOptions& options = {});

// The level's difficulty is the sum of its stages' scores: a second stage is more to think about.
double LevelScore(const std::vector<StageDifficulty>& stages);

// The last level is the game's summit.
inline constexpr int kLastLevelPar = 14;

struct CurvePoint {
    std::string name;
    double difficulty = 0.0;
    int par = 0;
};

// What breaks the curve of the playing order: any step down (a level easier than the one before
// it; as hard is a plateau and allowed), one of the last five not harder than every level before
// them, a last level under its par.
std::vector<std::string> CurveProblems(const std::vector<CurvePoint>& levels);

}  // namespace Game::Level
