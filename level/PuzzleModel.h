// The rope puzzle of one stage reduced to what decides it: ropes are straight taut lines between
// the sockets that hold their two handles, ropes whose lines come closer than a rope's thickness
// touch, and where two ropes cross, the one laid down later lies on top. The game's rules then
// read:
//  - a rope that touches no other rope is collected (once every handle rests);
//  - a handle can be carried to a free socket within its rope's reach (kRopeReach, or what a
//    rope of its own length reaches) of the rope's other end; a rope that lies under another rope
//    is held down by it, and dragging it over-stretches one of them, which sends the handle back,
//    so only a rope on top of all its crossings moves; a padlocked socket takes no handle until
//    its key rope is collected, and a crumbling socket none once a handle has left it;
//  - a moved rope is laid down on top of everything it crosses;
//  - a post (a fixed low peg on the board) is touched by every rope whose line comes within the
//    same clearance of it, so a rope lying over or beside one is never collected: a post is a
//    tangle that never moves, and the player has to carry the rope clear of it. Posts hold no
//    rope down: a carried rope passes over them as it passes over ropes.
// Collecting a free rope never frees another (a rope that touches nothing touched nobody), so a
// stage is solved move by move. The level checker, the generator and the autoplayer all plan with
// this model.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/LevelData.h"

namespace Game::Level {

// Two ropes whose centre lines come nearer than this across the board touch: the one figure the
// puzzle's rules and the stage's check on the real ropes (level/LevelStage, which measures the
// segments of each solver contact seen from above) both read.
inline constexpr float kTouchClearance = 0.3f;

// A post is a fixed low peg: a capped cylinder of this radius standing this high on the board,
// below the ropes resting at handle height (0.25, radius 0.06), so a taut rope passes over it
// and none is hooked on it; it is touched, as a rope is, by every line within kTouchClearance of
// its centre. It stands at least kPostSocketClearance from every socket (the checker's rule),
// clear of the plugs.
inline constexpr float kPostRadius = 0.1f;
inline constexpr float kPostHeight = 0.16f;
inline constexpr float kPostSocketClearance = 0.5f;

// How far apart two straight pieces of rope lie across the board (0 where they cross): the
// measure the rules compare with kTouchClearance, for the model's lines and the real ropes' alike.
float GapAcross(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1);

struct PuzzleRules {
    // Greatest distance from a socket to the other end's handle, for a rope without a reach of
    // its own (PuzzleRope::reach 0).
    float reach = kRopeReach;
    float handleHeight = 0.25f;              // a settled handle rests this far above its socket
    float touchClearance = kTouchClearance;  // lines nearer than this count as touching
    // A plug resting nearer than this to another rope's line lies over it or under it, as if the
    // two crossed there (the higher layer on top): the ropes' contact distance, two radii of
    // 0.06, and a little room. The level rules leave it out (par, the checker, the generator);
    // the planners that play the real ropes keep to it where they can (see PreferringPlugs).
    float plugClearance = 0.15f;
    bool plugsHoldDown = false;
};

struct PuzzleRope {
    int ends[2] = {0, 0};  // sockets of Handle1 and Handle2
    int layer = 0;
    bool collected = false;
    int pinned = -1;     // the end that never leaves its socket (0 or 1); -1: both move
    float reach = 0.0f;  // the rope's own reach (RopeData::Reach); 0: the board's rules.reach
};

// One drop on the board. `from` is where the handle rested before (-1 when unknown); the game
// keeps its players' moves in this form too, so that a move can be taken back.
struct PuzzleMove {
    int rope = 0;
    int end = 0;     // 0: Handle1, 1: Handle2
    int target = 0;  // socket
    int from = -1;   // socket
    bool operator==(const PuzzleMove&) const = default;
};

class PuzzleBoard {
public:
    PuzzleBoard() = default;
    PuzzleBoard(std::vector<glm::vec2> sockets, PuzzleRules rules = {});
    static PuzzleBoard FromStage(const StageData& stage, PuzzleRules rules = {});

    const std::vector<glm::vec2>& Sockets() const { return sockets_; }
    // Posts on the board, (x, z) like the sockets.
    const std::vector<glm::vec2>& Posts() const { return posts_; }
    void SetPosts(std::vector<glm::vec2> posts) { posts_ = std::move(posts); }
    // Padlocked sockets, each open once its key rope is collected (PuzzleState::Closed).
    const std::vector<SocketLock>& Locks() const { return locks_; }
    void SetLocks(std::vector<SocketLock> locks) { locks_ = std::move(locks); }
    const PuzzleRules& Rules() const { return rules_; }
    int SocketCount() const { return static_cast<int>(sockets_.size()); }

    // A handle dropped on `socket` is accepted when the socket lies within reach of the handle
    // resting on `otherEnd` (measured in 3D, from the socket to the raised handle).
    bool InReach(int socket, int otherEnd) const;
    float ReachDistance(int socket, int otherEnd) const;
    // The same for a handle of `rope`, which may reach further or less than the board's rule.
    float ReachOf(const PuzzleRope& rope) const;
    bool InReach(int socket, int otherEnd, const PuzzleRope& rope) const;

    bool Touching(const PuzzleRope& a, const PuzzleRope& b) const;
    // The rope's line comes within the touch clearance of a post.
    bool TouchesPost(const PuzzleRope& rope) const;
    // The distance between the two ropes' lines (0 where they cross).
    float Gap(const PuzzleRope& a, const PuzzleRope& b) const;
    // Ropes lying on these sockets touch whatever the lines say: what the autoplayer learns when
    // the physics keeps two ropes together that the model had apart.
    void AddTouchOverride(const PuzzleRope& a, const PuzzleRope& b);
    // The lines properly cross (one lies over the other there).
    bool Crossing(const PuzzleRope& a, const PuzzleRope& b) const;
    // One lies over the other somewhere: they cross, or with plugsHoldDown, a plug of one rests
    // beside the other's line.
    bool Overlapping(const PuzzleRope& a, const PuzzleRope& b) const;
    // This board with plugsHoldDown on.
    PuzzleBoard PreferringPlugs() const;

private:
    struct Override {
        int a0, a1, b0, b1;  // sorted ends of both ropes
    };
    bool Overridden(const PuzzleRope& a, const PuzzleRope& b) const;

    std::vector<glm::vec2> sockets_;
    std::vector<glm::vec2> posts_;
    std::vector<SocketLock> locks_;
    PuzzleRules rules_;
    std::vector<Override> overrides_;
};

class PuzzleState {
public:
    PuzzleState() = default;
    explicit PuzzleState(std::vector<PuzzleRope> ropes) : ropes_(std::move(ropes)) {}
    static PuzzleState FromStage(const StageData& stage);

    const std::vector<PuzzleRope>& Ropes() const { return ropes_; }
    std::vector<PuzzleRope>& MutableRopes() { return ropes_; }
    int RopeCount() const { return static_cast<int>(ropes_.size()); }
    int RemainingCount() const;
    bool Solved() const { return RemainingCount() == 0; }

    // The rope whose handle rests on `socket`, or -1.
    int RopeAt(int socket) const;
    // The socket takes no handle now: padlocked, its key rope not yet collected, or crumbled.
    bool Closed(const PuzzleBoard& board, int socket) const;
    // Crumbling sockets (bit i: socket i; sockets past 63 never crumble), and those of them a
    // handle has left, which are gone. Moves and collections keep the second; a planner that
    // takes in a board of its own says where handles left with Leave.
    void SetCrumbling(std::uint64_t sockets) { crumbling_ = sockets; }
    std::uint64_t Crumbled() const { return crumbled_; }
    void Leave(int socket);
    bool IsFree(const PuzzleBoard& board, int rope) const;
    bool IsMovable(const PuzzleBoard& board, int rope) const;
    bool IsLegal(const PuzzleBoard& board, const PuzzleMove& move) const;
    std::vector<PuzzleMove> LegalMoves(const PuzzleBoard& board) const;

    // Carries the handle and lays the rope on top; does not collect.
    void ApplyMove(const PuzzleMove& move);
    // Marks every remaining rope that touches no other as collected; returns them.
    std::vector<int> CollectFree(const PuzzleBoard& board);
    // A move followed by the collection it causes.
    std::vector<int> Play(const PuzzleBoard& board, const PuzzleMove& move);

    // Pairs of remaining ropes that touch.
    std::vector<std::pair<int, int>> TouchingPairs(const PuzzleBoard& board) const;

    // Identifies the situation for the search: sockets of each rope, the order of layers, and
    // the crumbled sockets where there are any.
    std::string Key() const;

private:
    std::vector<PuzzleRope> ropes_;
    std::uint64_t crumbling_ = 0;
    std::uint64_t crumbled_ = 0;
};

struct SolveOptions {
    std::size_t maxExpanded = 400000;  // give up proving the fewest moves after this many states
    // Moves known not to work from a situation (the autoplayer's failed attempts).
    std::function<bool(const PuzzleState&, const PuzzleMove&)> forbidden;
};

struct SolveResult {
    bool solved = false;
    bool optimal = false;  // the move count is proven to be the fewest
    std::vector<PuzzleMove> moves;
    std::size_t expanded = 0;
};

// Plans from `start` (ropes free at the start are collected first, as the game does).
SolveResult Solve(const PuzzleBoard& board, const PuzzleState& start, SolveOptions options = {});

// The same search as `Solve`, run a slice at a time, so that a caller with a frame to keep (the
// in-game hint) can spread it over frames or stop it at a budget. `Solve` is this run to the end;
// both give the same plan. The search copies the board and the start: they may change meanwhile.
class PuzzleSearch {
public:
    PuzzleSearch(PuzzleBoard board, PuzzleState start, SolveOptions options = {});
    ~PuzzleSearch();
    PuzzleSearch(PuzzleSearch&&) noexcept;
    PuzzleSearch& operator=(PuzzleSearch&&) noexcept;

    // Expands at most `expansions` more situations; true once the search has its answer.
    bool Step(std::size_t expansions);
    bool Done() const { return done_; }
    // The answer so far (complete once Done()).
    const SolveResult& Result() const { return result_; }
    // Situations expanded so far, over both passes.
    std::size_t Expanded() const;

private:
    struct Pass;
    void StartPass(int weight);

    PuzzleBoard board_;
    PuzzleState start_;
    SolveOptions options_;
    std::unique_ptr<Pass> pass_;
    std::size_t exactExpanded_ = 0;
    bool greedy_ = false;
    bool done_ = false;
    SolveResult result_;
};

std::string Describe(const PuzzleMove& move);

}  // namespace Game::Level
