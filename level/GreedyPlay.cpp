// The greedy play: one move at a time, the best by a fixed order of preferences, no look-ahead.
#include "level/GreedyPlay.h"

#include <tuple>

namespace Game::Level {

GreedyVerdict PlayGreedy(const PuzzleBoard& board, const PuzzleState& start, int par) {
    GreedyVerdict verdict;
    verdict.par = par;
    PuzzleState here = start;
    here.CollectFree(board);
    while (!here.Solved() && verdict.moves < par + kGreedyMoveLimit) {
        const std::vector<PuzzleMove> moves = here.LegalMoves(board);
        if (moves.empty()) break;
        // (ropes freed, touching pairs left) compared so that the first best move stays.
        std::tuple<int, int> best{-1, 0};
        const PuzzleMove* chosen = nullptr;
        for (const PuzzleMove& m : moves) {
            PuzzleState next = here;
            const int freed = static_cast<int>(next.Play(board, m).size());
            const int left = static_cast<int>(next.TouchingPairs(board).size());
            const std::tuple<int, int> score{freed, -left};
            if (!chosen || score > best) {
                best = score;
                chosen = &m;
            }
        }
        here.Play(board, *chosen);
        verdict.played.push_back(*chosen);
        ++verdict.moves;
    }
    verdict.finished = here.Solved();
    return verdict;
}

GreedyVerdict PlayGreedy(const StageData& stage) {
    const PuzzleBoard board = PuzzleBoard::FromStage(stage, PuzzleRules{});
    const PuzzleState start = PuzzleState::FromStage(stage);
    const SolveResult solved = Solve(board, start);
    if (!solved.solved) return PlayGreedy(board, start, 0);
    return PlayGreedy(board, start, static_cast<int>(solved.moves.size()));
}

}  // namespace Game::Level
