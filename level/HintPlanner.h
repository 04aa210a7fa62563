// The hint's head: the puzzle of the running stage as the board shows it now, and a search for
// the next move that runs a slice per frame, so that asking for a hint never stalls a frame. The
// model follows the board: a rope whose handle now rests on another socket was carried there over
// everything and lies on top. It learns as the autoplayer does: a hinted move the game sent back
// is not hinted again from that situation, and ropes the model calls free that the game keeps
// count as touching their nearest rope from then on.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "level/LearntPuzzle.h"
#include "level/PuzzleModel.h"

namespace Game::Level {

class HintPlanner {
public:
    // Situations the search may expand per frame, and in all before it gives up. An expansion
    // costs about 10 us on the shipped stages (bench_hint_plan), so a slice keeps a frame's
    // share near 4 ms, and the budget, far above what any shipped stage needs (20), gives up
    // after about 0.6 s of search spread over some 150 frames.
    static constexpr std::size_t kSlice = 400;
    static constexpr std::size_t kBudget = 60000;

    enum class Status { Idle, Planning, Found, NotFound, Solved };

    explicit HintPlanner(const StageData& stage, PuzzleRules rules = {});

    // The board now: which socket each handle rests on (-1: none) and which ropes are collected.
    void Observe(const std::vector<ObservedRope>& ropes);
    // A drop the game accepted, as it happened: moves are laid on top in the order they were
    // made, which the board seen later (Observe) no longer tells.
    void Moved(const PuzzleMove& move);
    // Ropes the model calls free (or collected) that the board still holds.
    std::vector<int> Overdue(const std::vector<ObservedRope>& ropes) const {
        return puzzle_.Overdue(ropes);
    }
    // Those ropes touch something the model does not see: their nearest rope, from now on.
    void StillTangled(const std::vector<int>& ropes) { puzzle_.StillTangled(ropes); }
    // The hinted move was tried from the current situation and the game sent it back.
    void Refused(const PuzzleMove& move) { puzzle_.Refuse(move); }

    // Plans from the model as it is now (a plan in progress is dropped).
    void Start(std::size_t budget = kBudget);
    // Runs the search for at most `slice` expansions.
    Status Step(std::size_t slice = kSlice);
    Status GetStatus() const { return status_; }
    // The move to show once Found.
    std::optional<PuzzleMove> Move() const;
    std::size_t Expanded() const { return search_ ? search_->Expanded() : 0; }

    const PuzzleState& State() const { return puzzle_.State(); }
    const PuzzleBoard& Board() const { return puzzle_.Board(); }

private:
    LearntPuzzle puzzle_;
    std::unique_ptr<PlanSearch> search_;
    Status status_ = Status::Idle;
};

}  // namespace Game::Level
