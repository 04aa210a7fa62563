// Difficulty figures. The first-move figures replay each legal first move and search on from
// there with the same search that proves par, so "a wrong move costs two extra moves" means the
// fewest moves after it are proven to be par + 1 or more.
#include "level/LevelDifficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace Game::Level {

StageDifficulty MeasureStage(const PuzzleBoard& board, const PuzzleState& start,
                             const SolveResult& solution, const SolveOptions& options) {
    StageDifficulty d;
    d.ropes = start.RopeCount();
    d.par = static_cast<int>(solution.moves.size());
    d.proven = solution.solved && solution.optimal;
    if (!solution.solved) return d;

    // Branching along the solution, from the situation the player sees (free ropes collected).
    PuzzleState here = start;
    here.CollectFree(board);
    const PuzzleState first = here;
    std::size_t choices = 0;
    std::set<std::pair<int, int>> handles;
    for (const PuzzleMove& m : solution.moves) {
        choices += here.LegalMoves(board).size();
        d.handleTwice = d.handleTwice || !handles.emplace(m.rope, m.end).second;
        here.Play(board, m);
    }
    d.branching = solution.moves.empty()
                      ? 0.0
                      : static_cast<double>(choices) / static_cast<double>(solution.moves.size());

    const std::vector<PuzzleMove> moves = first.LegalMoves(board);
    d.firstMoves = static_cast<int>(moves.size());
    for (const PuzzleMove& m : moves) {
        PuzzleState next = first;
        next.Play(board, m);
        SolveResult after = Solve(board, next, options);
        if (!after.solved) {
            // An exhausted search proves the lock; a search that gave up counts as wrong only.
            ++d.wrongFirstMoves;
            if (after.expanded <= options.maxExpanded) ++d.lockingFirstMoves;
            continue;
        }
        const int extra = 1 + static_cast<int>(after.moves.size()) - d.par;
        if (extra > 0) {
            ++d.wrongFirstMoves;
            if (after.optimal) d.worstFirstMove = std::max(d.worstFirstMove, extra);
        }
    }
    d.parWithoutReach = ParWithoutReach(board, start, options);
    d.score = StageScore(d);
    return d;
}

int ParWithoutReach(const PuzzleBoard& board, const PuzzleState& start,
                    const SolveOptions& options) {
    PuzzleRules unlimited = board.Rules();
    unlimited.reach = 1e4f;
    // Ropes of their own lengths lose theirs too: no rope is held to a reach.
    PuzzleState unbound = start;
    for (PuzzleRope& r : unbound.MutableRopes()) r.reach = 0.0f;
    PuzzleBoard free(board.Sockets(), unlimited);
    free.SetPosts(board.Posts());
    SolveResult solved = Solve(free, unbound, options);
    return solved.solved ? static_cast<int>(solved.moves.size()) : -1;
}

double StageScore(const StageDifficulty& d) {
    // Par carries most weight; a stage where most starts go wrong counts up to half again; the
    // choice on offer and a costly wrong start add a little each.
    const double branching = std::log2(1.0 + d.branching);
    const double order = std::min(d.worstFirstMove, 4) + (d.lockingFirstMoves > 0 ? 1 : 0);
    return d.par * (1.0 + 0.5 * d.WrongShare()) + 0.5 * branching + 0.5 * order + 0.25 * d.ropes;
}

double LevelScore(const std::vector<StageDifficulty>& stages) {
    double total = 0.0;
    for (const StageDifficulty& s : stages) total += s.score;
    return std::round(total * 10.0) / 10.0;
}

std::vector<std::string> CurveProblems(const std::vector<CurvePoint>& all) {
    std::vector<std::string> out;
    char buf[240];
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double before = all[i - 1].difficulty, now = all[i].difficulty;
        if (now < before) {
            std::snprintf(buf, sizeof buf,
                          "curve: %s has difficulty %.1f, below %s's %.1f (the curve has no dips)",
                          all[i].name.c_str(), now, all[i - 1].name.c_str(), before);
            out.push_back(buf);
        }
    }
    if (all.size() <= 5) return out;
    double early = 0.0;
    for (std::size_t i = 0; i + 5 < all.size(); ++i) early = std::max(early, all[i].difficulty);
    for (std::size_t i = all.size() - 5; i < all.size(); ++i) {
        if (all[i].difficulty <= early) {
            std::snprintf(buf, sizeof buf,
                          "curve: %s is one of the last five but its difficulty %.1f does not "
                          "exceed every earlier level's (up to %.1f)",
                          all[i].name.c_str(), all[i].difficulty, early);
            out.push_back(buf);
        }
    }
    if (all.back().par < kLastLevelPar) {
        out.push_back("curve: " + all.back().name + " has par " + std::to_string(all.back().par) +
                      ", the last level needs at least " + std::to_string(kLastLevelPar));
    }
    return out;
}

}  // namespace Game::Level
