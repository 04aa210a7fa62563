// The stage puzzle and its search. A* over handle placements; the heuristic counts a maximal
// matching of the touching pairs: a touch ends only when one of its two ropes moves, so every
// pair of a matching needs a move of its own, which never overestimates. A rope left out of the
// matching that lies on a post needs a move of its own too (a post never moves).
#include "level/PuzzleModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace Game::Level {
namespace {

// Positive when b lies counter-clockwise of a, negative when clockwise, zero when they are
// parallel: (1, 0) and (0, 1) give 1.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Projects p onto the line and clamps to the segment. For p (5, 4) and the segment (0, 0) to (2,
// 0), t is 10 / 4, clamped to 1, so the distance is taken from (2, 0) and is 5. A segment of no
// length counts as the point a.
float PointSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Each segment must have its ends strictly on both sides of the other's line. A shared end, an end
// lying on the other segment, or two segments on one line give a zero and do not count as
// crossing.
bool ProperlyCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    float d1 = Cross(b - a, c - a);
    float d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c);
    float d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
           d4 != 0;
}

// This is the true distance only for segments that do not cross. For (0, 0)-(2, 2) and (0, 2)-(2,
// 0) it gives about 1.41 although they meet, which is why SegmentSegment tests for a crossing
// first.
float EndsToSegments(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    return std::min({PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b),
                     PointSegment(d, a, b)});
}

float SegmentSegment(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    if (ProperlyCross(a, b, c, d)) return 0.0f;
    return EndsToSegments(a, b, c, d);
}

}  // namespace

// Shares the distance that Touching and Gap use, so that callers with bare points measure in the
// same way.
float GapAcross(glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1) {
    return SegmentSegment(a0, a1, b0, b1);
}

namespace {

// Pairs each rope with the first later unpaired rope it touches. In a chain where 0 touches 1, 1
// touches 2 and 2 touches 3, the pairs are 0-1 and 2-3 and h is 2; if rope 0 touches three ropes
// that do not touch each other, h is 1.
int Heuristic(const PuzzleBoard& board, const PuzzleState& s) {
    const auto& ropes = s.Ropes();
    std::vector<char> matched(ropes.size(), 0);
    int h = 0;
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        if (ropes[i].collected || matched[i]) continue;
        for (std::size_t k = i + 1; k < ropes.size(); ++k) {
            if (ropes[k].collected || matched[k]) continue;
            if (board.Touching(ropes[i], ropes[k])) {
                matched[i] = matched[k] = 1;
                ++h;
                break;
            }
        }
    }
    if (board.Posts().empty()) return h;
    for (std::size_t i = 0; i < ropes.size(); ++i) {
        // Paired ropes are left out because one move of such a rope could end both its touch and
        // its contact with the post; counting both could overestimate.
        if (!ropes[i].collected && !matched[i] && board.TouchesPost(ropes[i])) ++h;
    }
    return h;
}

}  // namespace

PuzzleBoard::PuzzleBoard(std::vector<glm::vec2> sockets, PuzzleRules rules)
    : sockets_(std::move(sockets)), rules_(rules) {}

// Posts and locks never change during play, so they belong to the board. Crumbling sockets do
// change and are taken up by PuzzleState::FromStage.
PuzzleBoard PuzzleBoard::FromStage(const StageData& stage, PuzzleRules rules) {
    PuzzleBoard board(stage.sockets, rules);
    board.SetPosts(stage.posts);
    board.SetLocks(stage.locks);
    return board;
}

// The handle's height is the second leg of a right triangle: sockets 3 apart with a height of 4
// are 5 apart. Both indices must be valid, as nothing checks them here.
float PuzzleBoard::ReachDistance(int socket, int otherEnd) const {
    glm::vec2 d =
        sockets_[static_cast<std::size_t>(socket)] - sockets_[static_cast<std::size_t>(otherEnd)];
    return std::sqrt(glm::dot(d, d) + rules_.handleHeight * rules_.handleHeight);
}

bool PuzzleBoard::InReach(int socket, int otherEnd) const {
    // Strictly less: a socket at exactly the reach is out of reach.
    return ReachDistance(socket, otherEnd) < rules_.reach;
}

// A rope's own reach wins when it is positive; otherwise the board's common reach applies.
float PuzzleBoard::ReachOf(const PuzzleRope& rope) const {
    return rope.reach > 0.0f ? rope.reach : rules_.reach;
}

bool PuzzleBoard::InReach(int socket, int otherEnd, const PuzzleRope& rope) const {
    return ReachDistance(socket, otherEnd) < ReachOf(rope);
}

// Stored by sockets, lower number first, so the order of a rope's ends does not matter: ends 7 and
// 2 become 2, 7. The override belongs to this placement, not to the ropes, and stops matching once
// either one moves elsewhere.
void PuzzleBoard::AddTouchOverride(const PuzzleRope& a, const PuzzleRope& b) {
    overrides_.push_back({std::min(a.ends[0], a.ends[1]), std::max(a.ends[0], a.ends[1]),
                          std::min(b.ends[0], b.ends[1]), std::max(b.ends[0], b.ends[1])});
}

// Checks the pair both ways round, which keeps Touching the same whichever rope comes first.
bool PuzzleBoard::Overridden(const PuzzleRope& a, const PuzzleRope& b) const {
    const int a0 = std::min(a.ends[0], a.ends[1]), a1 = std::max(a.ends[0], a.ends[1]);
    const int b0 = std::min(b.ends[0], b.ends[1]), b1 = std::max(b.ends[0], b.ends[1]);
    for (const Override& o : overrides_) {
        if ((o.a0 == a0 && o.a1 == a1 && o.b0 == b0 && o.b1 == b1) ||
            (o.a0 == b0 && o.a1 == b1 && o.b0 == a0 && o.b1 == a1)) {
            return true;
        }
    }
    return false;
}

// An override can only add a touch; a pair without one is still judged by its distance.
bool PuzzleBoard::Touching(const PuzzleRope& a, const PuzzleRope& b) const {
    if (!overrides_.empty() && Overridden(a, b)) return true;
    auto p = [&](int s) { return sockets_[static_cast<std::size_t>(s)]; };
    return SegmentSegment(p(a.ends[0]), p(a.ends[1]), p(b.ends[0]), p(b.ends[1])) <
           rules_.touchClearance;
}

bool PuzzleBoard::TouchesPost(const PuzzleRope& rope) const {
    const glm::vec2 a = sockets_[static_cast<std::size_t>(rope.ends[0])];
    const glm::vec2 b = sockets_[static_cast<std::size_t>(rope.ends[1])];
    for (const glm::vec2& post : posts_) {
        if (PointSegment(post, a, b) < rules_.touchClearance) return true;
    }
    return false;
}

// Purely geometric: a pair that touches through an override can still show a gap wider than the
// clearance.
float PuzzleBoard::Gap(const PuzzleRope& a, const PuzzleRope& b) const {
    auto p = [&](int s) { return sockets_[static_cast<std::size_t>(s)]; };
    return SegmentSegment(p(a.ends[0]), p(a.ends[1]), p(b.ends[0]), p(b.ends[1]));
}

bool PuzzleBoard::Crossing(const PuzzleRope& a, const PuzzleRope& b) const {
    auto p = [&](int s) { return sockets_[static_cast<std::size_t>(s)]; };
    return ProperlyCross(p(a.ends[0]), p(a.ends[1]), p(b.ends[0]), p(b.ends[1]));
}

// Decides which ropes hold another down in IsMovable. Lying close together is not enough by
// itself; only with plugsHoldDown does an end within plugClearance of the other rope count as
// well.
bool PuzzleBoard::Overlapping(const PuzzleRope& a, const PuzzleRope& b) const {
    if (Crossing(a, b)) return true;
    if (!rules_.plugsHoldDown) return false;
    auto p = [&](int s) { return sockets_[static_cast<std::size_t>(s)]; };
    return EndsToSegments(p(a.ends[0]), p(a.ends[1]), p(b.ends[0]), p(b.ends[1])) <
           rules_.plugClearance;
}

// Works on a copy, so this board keeps its rules. The copy only finds more overlaps, so a move
// that is legal on it is legal here too from the same state.
PuzzleBoard PuzzleBoard::PreferringPlugs() const {
    PuzzleBoard strict = *this;
    strict.rules_.plugsHoldDown = true;
    return strict;
}

PuzzleState PuzzleState::FromStage(const StageData& stage) {
    std::vector<PuzzleRope> ropes;
    for (const RopeData& r : stage.ropes) {
        PuzzleRope p;
        p.ends[0] = r.ends[0];
        p.ends[1] = r.ends[1];
        p.layer = r.layer;
        p.pinned = r.pinned;
        // A rope with no length of its own keeps PuzzleRope's default reach.
        if (r.length > 0.0f) p.reach = r.Reach();
        ropes.push_back(p);
    }
    PuzzleState state(std::move(ropes));
    std::uint64_t crumbling = 0;
    for (int socket : stage.crumbling) {
        // One bit per socket: socket 5 sets the value 32. Sockets outside 0 to 63 do not fit the
        // mask and never crumble.
        if (socket >= 0 && socket < 64) crumbling |= std::uint64_t{1} << socket;
    }
    state.SetCrumbling(crumbling);
    return state;
}

// Only a socket marked as crumbling gets its bit set. The range check also keeps the shift below
// 64, beyond which its result is undefined.
void PuzzleState::Leave(int socket) {
    if (socket < 0 || socket >= 64) return;
    crumbled_ |= crumbling_ & (std::uint64_t{1} << socket);
}

int PuzzleState::RemainingCount() const {
    int n = 0;
    for (const PuzzleRope& r : ropes_) n += r.collected ? 0 : 1;
    return n;
}

// Collected ropes are passed over, so their sockets count as empty. -1 means that no rope is
// there.
int PuzzleState::RopeAt(int socket) const {
    for (std::size_t i = 0; i < ropes_.size(); ++i) {
        const PuzzleRope& r = ropes_[i];
        if (!r.collected && (r.ends[0] == socket || r.ends[1] == socket))
            return static_cast<int>(i);
    }
    return -1;
}

// A lock holds until its rope is collected, and one that names no existing rope is ignored. A
// crumbled socket stays closed, since Leave only ever adds bits.
bool PuzzleState::Closed(const PuzzleBoard& board, int socket) const {
    for (const SocketLock& lock : board.Locks()) {
        if (lock.socket == socket && lock.rope >= 0 && lock.rope < RopeCount() &&
            !ropes_[static_cast<std::size_t>(lock.rope)].collected)
            return true;
    }
    return socket >= 0 && socket < 64 && (crumbled_ >> socket & 1u) != 0;
}

// Any touch counts here, above or below, whereas IsMovable asks only about ropes lying on top. The
// rope's own collected flag is left to the caller.
bool PuzzleState::IsFree(const PuzzleBoard& board, int rope) const {
    const PuzzleRope& r = ropes_[static_cast<std::size_t>(rope)];
    for (std::size_t i = 0; i < ropes_.size(); ++i) {
        if (static_cast<int>(i) == rope || ropes_[i].collected) continue;
        if (board.Touching(r, ropes_[i])) return false;
    }
    return !board.TouchesPost(r);
}

bool PuzzleState::IsMovable(const PuzzleBoard& board, int rope) const {
    const PuzzleRope& r = ropes_[static_cast<std::size_t>(rope)];
    if (r.collected) return false;
    for (std::size_t i = 0; i < ropes_.size(); ++i) {
        const PuzzleRope& o = ropes_[i];
        if (static_cast<int>(i) == rope || o.collected) continue;
        // Ropes on the same layer do not hold each other down.
        if (o.layer > r.layer && board.Overlapping(r, o)) return false;
    }
    return true;
}

bool PuzzleState::IsLegal(const PuzzleBoard& board, const PuzzleMove& m) const {
    // The index checks come first because everything below uses these numbers to look things up.
    if (m.rope < 0 || m.rope >= RopeCount() || m.end < 0 || m.end > 1) return false;
    if (m.target < 0 || m.target >= board.SocketCount()) return false;
    if (!IsMovable(board, m.rope)) return false;
    const PuzzleRope& r = ropes_[static_cast<std::size_t>(m.rope)];
    // `pinned` is the number of the end that may not move; a value other than 0 or 1 leaves both
    // ends movable.
    if (m.end == r.pinned) return false;
    // The rope's own sockets count as taken too, so putting an end back where it was is not a
    // move.
    if (RopeAt(m.target) >= 0 || Closed(board, m.target)) return false;
    return board.InReach(m.target, r.ends[1 - m.end], r);
}

// Applies the rules of IsLegal in loops, so a change to one must be made in the other. Each move
// also records the socket the end came from.
std::vector<PuzzleMove> PuzzleState::LegalMoves(const PuzzleBoard& board) const {
    std::vector<PuzzleMove> out;
    for (int i = 0; i < RopeCount(); ++i) {
        if (!IsMovable(board, i)) continue;
        const PuzzleRope& r = ropes_[static_cast<std::size_t>(i)];
        for (int e = 0; e < 2; ++e) {
            if (e == r.pinned) continue;
            for (int t = 0; t < board.SocketCount(); ++t) {
                if (RopeAt(t) >= 0 || Closed(board, t)) continue;
                if (board.InReach(t, r.ends[1 - e], r)) out.push_back({i, e, t, r.ends[e]});
            }
        }
    }
    return out;
}

// Does not check the move; callers must pass a legal one. The moved rope ends up on top of all the
// others.
void PuzzleState::ApplyMove(const PuzzleMove& m) {
    int top = 0;
    for (const PuzzleRope& r : ropes_) {
        if (!r.collected) top = std::max(top, r.layer);
    }
    PuzzleRope& r = ropes_[static_cast<std::size_t>(m.rope)];
    if (r.ends[m.end] != m.target) Leave(r.ends[m.end]);
    r.ends[m.end] = m.target;
    r.layer = top + 1;
    // Keep layers small and canonical: only their order matters.
    std::vector<int> levels;
    // Layers 0, 1, 2 with the bottom rope moved become 3, 1, 2 and are then renumbered 2, 0, 1.
    // Without this, equal stacks could get different keys, and the layers would outgrow the single
    // byte Key gives them.
    for (const PuzzleRope& o : ropes_) {
        if (!o.collected) levels.push_back(o.layer);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (PuzzleRope& o : ropes_) {
        if (o.collected) continue;
        o.layer = static_cast<int>(std::lower_bound(levels.begin(), levels.end(), o.layer) -
                                   levels.begin());
    }
}

// Finds all free ropes first and then takes them. One pass is enough, because a free rope touches
// no other and its going frees none.
std::vector<int> PuzzleState::CollectFree(const PuzzleBoard& board) {
    std::vector<int> freed;
    for (int i = 0; i < RopeCount(); ++i) {
        if (!ropes_[static_cast<std::size_t>(i)].collected && IsFree(board, i)) freed.push_back(i);
    }
    for (int i : freed) {
        PuzzleRope& r = ropes_[static_cast<std::size_t>(i)];
        r.collected = true;
        // A collected rope's plugs leave the board.
        Leave(r.ends[0]);
        Leave(r.ends[1]);
    }
    return freed;
}

// One full turn: the move, then the collecting. The search steps with this too, so its plans
// follow the same turn.
std::vector<int> PuzzleState::Play(const PuzzleBoard& board, const PuzzleMove& move) {
    ApplyMove(move);
    return CollectFree(board);
}

std::vector<std::pair<int, int>> PuzzleState::TouchingPairs(const PuzzleBoard& board) const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < RopeCount(); ++i) {
        if (ropes_[static_cast<std::size_t>(i)].collected) continue;
        for (int k = i + 1; k < RopeCount(); ++k) {
            if (ropes_[static_cast<std::size_t>(k)].collected) continue;
            if (board.Touching(ropes_[static_cast<std::size_t>(i)],
                               ropes_[static_cast<std::size_t>(k)])) {
                out.emplace_back(i, k);
            }
        }
    }
    return out;
}

// Three bytes per rope, in rope order: ends 7 and 2 on layer 1 give 2, 7, 1. Sorting the ends
// makes the two ways round one situation. Socket numbers and layers must fit in a byte, or
// different situations would share a key.
std::string PuzzleState::Key() const {
    std::string key;
    key.reserve(ropes_.size() * 3);
    for (const PuzzleRope& r : ropes_) {
        if (r.collected) {
            key.append(3, '\xff');
            continue;
        }
        key.push_back(static_cast<char>(std::min(r.ends[0], r.ends[1])));
        key.push_back(static_cast<char>(std::max(r.ends[0], r.ends[1])));
        key.push_back(static_cast<char>(r.layer));
    }
    // The eight extra bytes make the key longer, so a state with crumbled sockets cannot match one
    // without: four ropes give 12 bytes or 20.
    if (crumbled_ != 0) {
        for (int b = 0; b < 8; ++b) key.push_back(static_cast<char>(crumbled_ >> (8 * b) & 0xFFu));
    }
    return key;
}

namespace {

// `parent` is an index into Pass::nodes, -1 for the start, and `move` led here from it; `g` counts
// the moves from the start.
struct Node {
    PuzzleState state;
    int parent;
    PuzzleMove move;
    int g;
};

}  // namespace

// One best-first pass with f = g + weight * h; weight 1 is A* and proves the fewest moves. Its
// open list and its table of best depths live across slices.
struct PuzzleSearch::Pass {
    using Entry = std::tuple<int, int, int>;  // f, -g (deeper first on ties), node

    int weight = 1;
    std::vector<Node> nodes;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Fewest moves found so far to each situation, by PuzzleState::Key.
    std::unordered_map<std::string, int> best;
    SolveResult result;
    bool finished = false;

    Pass(const PuzzleBoard& board, const PuzzleState& start, int w) : weight(w) {
        nodes.push_back({start, -1, {}, 0});
        // Ropes that are free at the start go before the first move, so a board where nothing
        // touches is solved with no moves.
        nodes[0].state.CollectFree(board);
        best[nodes[0].state.Key()] = 0;
        open.emplace(weight * Heuristic(board, nodes[0].state), 0, 0);
    }

    // Runs until the pass has its answer or `slice` more situations were expanded.
    void Run(const PuzzleBoard& board, const SolveOptions& options, std::size_t slice) {
        const std::size_t stopAt = result.expanded + slice;
        while (!open.empty()) {
            if (result.expanded >= stopAt) return;
            auto [f, negG, index] = open.top();
            (void)f;
            const int g = -negG;
            const Node& node = nodes[static_cast<std::size_t>(index)];
            // A shorter way to this situation was found after the entry was queued. Stale entries
            // are dropped here, as a priority_queue cannot remove them earlier, and they do not
            // count as expanded.
            if (best[node.state.Key()] < g) {
                open.pop();
                continue;
            }
            // Tested when the situation is taken from the queue, not when it is made: only then
            // does weight 1 prove that no open path is shorter.
            if (node.state.Solved()) {
                for (int i = index; nodes[static_cast<std::size_t>(i)].parent >= 0;
                     i = nodes[static_cast<std::size_t>(i)].parent) {
                    result.moves.push_back(nodes[static_cast<std::size_t>(i)].move);
                }
                std::reverse(result.moves.begin(), result.moves.end());
                result.solved = true;
                result.optimal = weight == 1;
                finished = true;
                return;
            }
            open.pop();
            // Counted before the comparison, so giving up leaves `expanded` one above the limit.
            // Step relies on this to tell it from a search that ran out of situations.
            if (++result.expanded > options.maxExpanded) {
                finished = true;
                return;
            }
            // A copy, because the push_back below may move the nodes in memory and leave `node`
            // dangling.
            const PuzzleState here = node.state;
            for (const PuzzleMove& m : here.LegalMoves(board)) {
                if (options.forbidden && options.forbidden(here, m)) continue;
                PuzzleState next = here;
                next.Play(board, m);
                std::string key = next.Key();
                auto it = best.find(key);
                // Also drops ways of equal length, so a situation is queued again only when it is
                // reached in fewer moves.
                if (it != best.end() && it->second <= g + 1) continue;
                best[key] = g + 1;
                // Must come before the next line, which moves `next` away.
                int h = Heuristic(board, next);
                nodes.push_back({std::move(next), index, m, g + 1});
                open.emplace(g + 1 + weight * h, -(g + 1), static_cast<int>(nodes.size() - 1));
            }
        }
        // The queue ran empty: every situation the allowed moves can reach was seen, and none was
        // solved.
        finished = true;
    }
};

PuzzleSearch::PuzzleSearch(PuzzleBoard board, PuzzleState start, SolveOptions options)
    : board_(std::move(board)), start_(std::move(start)), options_(std::move(options)) {
    StartPass(1);
}

// These are defined here because Pass is complete only in this file, and destroying pass_ needs
// the whole type. Pass keeps no reference to the board, so a search can be moved between steps.
PuzzleSearch::~PuzzleSearch() = default;
PuzzleSearch::PuzzleSearch(PuzzleSearch&&) noexcept = default;
PuzzleSearch& PuzzleSearch::operator=(PuzzleSearch&&) noexcept = default;

void PuzzleSearch::StartPass(int weight) {
    pass_ = std::make_unique<Pass>(board_, start_, weight);
}

std::size_t PuzzleSearch::Expanded() const {
    return exactExpanded_ + (pass_ ? pass_->result.expanded : 0);
}

// Does one slice of work and returns true once the result is ready; further calls then do nothing.
// A false return may also mean that the second pass has just been set up.
bool PuzzleSearch::Step(std::size_t expansions) {
    if (done_) return true;
    pass_->Run(board_, options_, expansions);
    if (!pass_->finished) return false;
    if (!greedy_) {
        SolveResult exact = pass_->result;
        // Solved, or every reachable situation seen (no solution): the exact pass answers.
        if (exact.solved || exact.expanded <= options_.maxExpanded) {
            result_ = std::move(exact);
            done_ = true;
            return true;
        }
        // Too big to prove the fewest moves: a greedy pass finds some plan.
        exactExpanded_ = exact.expanded;
        greedy_ = true;
        // A fresh pass with its own full limit. Weight 4 favours few touches over few moves: g 6
        // with h 1 scores 10 and goes before g 1 with h 3, which scores 13, while weight 1 would
        // take the second first.
        StartPass(4);
        return false;
    }
    // Taken as it is, solved or not; there is no third pass. The count covers both passes.
    result_ = pass_->result;
    result_.expanded += exactExpanded_;
    done_ = true;
    return true;
}

SolveResult Solve(const PuzzleBoard& board, const PuzzleState& start, SolveOptions options) {
    PuzzleSearch search(board, start, std::move(options));
    // A slice this large never pauses the pass, and the quarter leaves room for Run to add it to
    // `expanded` without wrapping. The loop repeats only to go on to the greedy pass.
    while (!search.Step(std::numeric_limits<std::size_t>::max() / 4)) {
    }
    return search.Result();
}

// Handles are numbered from 1 while ropes and sockets stay zero-based: rope 2, end 0, target 7
// reads "rope 2 handle 1 -> socket 7".
std::string Describe(const PuzzleMove& move) {
    return "rope " + std::to_string(move.rope) + " handle " + std::to_string(move.end + 1) +
           " -> socket " + std::to_string(move.target);
}

}  // namespace Game::Level
