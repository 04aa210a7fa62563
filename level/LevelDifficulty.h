// How hard a stage is to think through, beyond the length of its shortest solution. All figures
// come from the puzzle search that proves par:
//  - branching: how many moves the player can choose from, on average, in the situations of a
//    shortest solution (many plausible moves make the right one harder to see);
//  - wrong first moves: of the moves possible at the start, how many cannot be followed by a
//    solution of par moves (a wrong start costs extra moves, or locks the stage);
//  - worst first move: the extra moves the costliest solvable first move forces; two or more
//    means the order of moves matters, not just which ropes move;
//  - rope moves beyond one per rope: a stage whose par exceeds its ropes makes some rope walk
//    (the reach sends a handle through free sockets, or a plug moves twice).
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
    double score = 0.0;
    bool OrderMatters() const { return worstFirstMove >= 2 || lockingFirstMoves > 0; }
    double WrongShare() const {
        return firstMoves ? static_cast<double>(wrongFirstMoves) / firstMoves : 0.0;
    }
};

// `solution` is a shortest solution from `start` (as Solve found it); the first-move figures
// need one search per legal first move, each bounded by `options.maxExpanded`.
StageDifficulty MeasureStage(const PuzzleBoard& board, const PuzzleState& start,
                             const SolveResult& solution, const SolveOptions& options = {});

double StageScore(const StageDifficulty& d);

// The level's difficulty is the sum of its stages' scores: a second stage is more to think about.
double LevelScore(const std::vector<StageDifficulty>& stages);

// The playing order may step down by at most this share of the previous level's score: a
// breather after a hard level, never a fall back to the start.
inline constexpr double kCurveTolerance = 0.10;
// The last level is the game's summit.
inline constexpr int kLastLevelPar = 14;

struct CurvePoint {
    std::string name;
    double difficulty = 0.0;
    int par = 0;
};

// What breaks the curve of the playing order: a step down beyond the tolerance, one of the last
// five not harder than every level before them, a last level under its par.
std::vector<std::string> CurveProblems(const std::vector<CurvePoint>& levels);

}  // namespace Game::Level
