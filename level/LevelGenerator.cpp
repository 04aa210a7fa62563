// Level generation. Boards are loose grids with a little jitter, so that ropes meet at varied
// angles; scrambling picks random legal moves, preferring moves that make new touches.
#include "level/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "level/LevelChecker.h"
#include "level/LevelDifficulty.h"
#include "level/PictureFigures.h"
#include "level/PuzzleModel.h"

namespace Game::Level {
namespace {

using RopeSystem::Scripts::RopeColors;

constexpr float kSpacingX = 1.45f;
constexpr float kSpacingZ = 1.4f;
constexpr float kJitter = 0.16f;
constexpr float kPi = 3.14159265f;
// The drawn shapes' lattice: rows closer than the grid's, as on the diamond, so that a rope
// reaches over two rows and ropes of neighbouring rows cross.
constexpr float kLatticeX = 1.5f;
constexpr float kLatticeZ = 1.2f;

// A random offset of up to `amount` on each axis. The two draws are statements of their own: the
// order in which a call's arguments are evaluated is each compiler's choice, and a seed must give
// the same level from every build (the browser's endless levels come from another compiler). The
// second axis is drawn first, as the shipped levels were made.
glm::vec2 Jitter(engine::Random& random, float amount) {
    const float z = random.Range(-amount, amount);
    const float x = random.Range(-amount, amount);
    return {x, z};
}

// A loose grid: alternate rows lean left and right so that rows do not line up in columns.
std::vector<glm::vec2> GridSockets(int count, int cols, float dx, float dz, float lean,
                                   engine::Random& random) {
    const int rows = (count + cols - 1) / cols;
    std::vector<glm::vec2> out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            float x = (static_cast<float>(c) - static_cast<float>(cols - 1) / 2.0f) * dx;
            float z = (static_cast<float>(r) - static_cast<float>(rows - 1) / 2.0f) * dz;
            x += (r % 2 == 0 ? -lean : lean);
            x += random.Range(-kJitter, kJitter);
            z += random.Range(-kJitter, kJitter);
            out.emplace_back(x, z);
        }
    }
    out.resize(static_cast<std::size_t>(count));
    return out;
}

std::vector<glm::vec2> DiamondSockets(int count, engine::Random& random) {
    // Rows of 1, 2, 3, ... up to the widest, then back down.
    std::vector<int> rows;
    int placed = 0, width = 1, widest = 2;
    while (widest * widest < count) ++widest;
    while (placed < count) {
        rows.push_back(std::min(width, count - placed));
        placed += rows.back();
        width += (static_cast<int>(rows.size()) < widest) ? 1 : -1;
        width = std::max(width, 1);
    }
    std::vector<glm::vec2> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r]; ++c) {
            float x = (static_cast<float>(c) - static_cast<float>(rows[r] - 1) / 2.0f) * 1.5f;
            float z = (static_cast<float>(r) - static_cast<float>(rows.size() - 1) / 2.0f) * 1.15f;
            out.push_back(glm::vec2(x, z) + Jitter(random, kJitter));
        }
    }
    return out;
}

// The first island of a bridge board holds the tangle: every rope's two ends and one free
// socket, too crowded to lay the ropes apart there.
int BridgeIsland(int ropes) {
    return ropes * 2 + 1;
}

std::vector<glm::vec2> BridgeSockets(int count, int ropes, engine::Random& random) {
    // Two islands at the top and the bottom of the board, joined by a bridge of two sockets; the
    // islands lie farther apart than the reach, so a rope crosses over only end over end.
    const int first = std::min(BridgeIsland(ropes), count - 4);
    const int second = count - 2 - first;
    std::vector<glm::vec2> out;
    auto islandAt = [&](int n, float z0, float dir) {
        const int cols = n <= 4 ? 2 : 3;
        for (int i = 0; i < n; ++i) {
            const int row = i / cols, col = i % cols;
            const int inRow = std::min(cols, n - row * cols);
            float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2.0f) * 1.4f;
            out.push_back(glm::vec2(x, z0 + dir * static_cast<float>(row) * 1.3f) +
                          Jitter(random, kJitter));
        }
    };
    islandAt(first, 1.9f, 1.0f);
    islandAt(second, -1.9f, -1.0f);
    out.emplace_back(-0.5f + random.Range(-0.1f, 0.1f), 0.5f);
    out.emplace_back(0.5f + random.Range(-0.1f, 0.1f), -0.5f);
    return out;
}

// The cells of a shape drawn on the grid's lattice, in the order the shape grows: its core
// first, then its arms a slice at a time, so that the first `count` cells draw the whole shape at
// the size that many sockets give. Arms are two cells thick: a rope between two sockets of a
// one-cell arm would run over the socket between them.
std::vector<glm::ivec2> ShapeCells(BoardShape shape, int count) {
    std::vector<glm::ivec2> cells;
    auto pair = [&](glm::ivec2 a, glm::ivec2 b) {
        cells.push_back(a);
        cells.push_back(b);
    };
    if (shape == BoardShape::LetterU) {
        // The base two rows thick, then both legs rising a row at a time with a column of
        // sockets' room between them.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 5; ++c) cells.emplace_back(c, r);
        }
        for (int r = 2; static_cast<int>(cells.size()) < count; ++r) {
            pair({0, r}, {1, r});
            pair({3, r}, {4, r});
        }
    } else if (shape == BoardShape::Band) {
        // Three cells a row, each row one step to the right of the one below: a diagonal band
        // growing from its middle towards both corners (two a row leave no room to tangle).
        for (int k = 0; static_cast<int>(cells.size()) < count; ++k) {
            for (int r : {k, -k}) {
                for (int c = 0; c < 3; ++c) cells.emplace_back(r + c, r);
                if (k == 0) break;
            }
        }
    } else {
        pair({0, 0}, {1, 0});
        pair({0, 1}, {1, 1});
        for (int k = 0; static_cast<int>(cells.size()) < count; ++k) {
            const glm::ivec2 up{0, 2 + k}, down{0, -1 - k}, left{-1 - k, 0}, right{2 + k, 0};
            const glm::ivec2 across{1, 0}, along{0, 1};
            switch (shape) {
                case BoardShape::LetterL:  // a leg twice as tall as its foot is long
                    pair(up + glm::ivec2(0, k), up + glm::ivec2(0, k) + across);
                    pair(up + glm::ivec2(0, k + 1), up + glm::ivec2(0, k + 1) + across);
                    pair(right, right + along);
                    break;
                case BoardShape::LetterT:  // the bar out to both sides, the stem twice as fast
                    pair(left, left + along);
                    pair(right, right + along);
                    pair(down + glm::ivec2(0, -k), down + glm::ivec2(0, -k) + across);
                    pair(down + glm::ivec2(0, -k - 1), down + glm::ivec2(0, -k - 1) + across);
                    break;
                default:  // the cross: four arms out of the middle square
                    pair(right, right + along);
                    pair(left, left + along);
                    pair(up, up + across);
                    pair(down, down + across);
                    break;
            }
        }
    }
    cells.resize(static_cast<std::size_t>(count));
    return cells;
}

// A U of few sockets drawn two thick is only a block with a notch: below this many sockets the
// U is drawn one socket thick, legs too far apart to reach across, so that it reads under the
// ropes (the cross, the L and the T drawn thin leave too few crossings to tangle).
constexpr int kThickU = 13;

// The thin U in lattice units: the base, then both legs rising a socket at a time. Up the legs
// the sockets step from side to side by a quarter of a cell, so that a rope to the next socket
// but one passes clear of the one between instead of over it.
std::vector<glm::vec2> ThinUCells(int count) {
    std::vector<glm::vec2> cells;
    auto zig = [](int k) { return (k % 2 == 0) ? -0.25f : 0.25f; };
    for (int c = -2; c <= 2; ++c) cells.emplace_back(static_cast<float>(c), 0.0f);
    for (int r = 1; static_cast<int>(cells.size()) < count; ++r) {
        cells.emplace_back(-2.0f + zig(r), static_cast<float>(r));
        cells.emplace_back(2.0f + zig(r + 1), static_cast<float>(r));
    }
    cells.resize(static_cast<std::size_t>(count));
    return cells;
}

// Cells to board positions, centred so that the board's rectangle fits the shape.
std::vector<glm::vec2> LatticeSockets(const std::vector<glm::vec2>& cells, engine::Random& random) {
    std::vector<glm::vec2> out;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 c : cells) {
        // Alternate rows lean left and right, as on the loose grid, so columns do not line up.
        const float lean = (static_cast<int>(std::floor(c.y)) % 2 == 0) ? -0.15f : 0.15f;
        const glm::vec2 p =
            glm::vec2(c.x * kLatticeX + lean, c.y * kLatticeZ) + Jitter(random, kJitter);
        out.push_back(p);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (glm::vec2& p : out) p -= (lo + hi) * 0.5f;
    return out;
}

// An upright oval, spaced like the grid round its rim: wider than the reach, so an end crosses
// it only by walking round.
std::vector<glm::vec2> RingSockets(int count, engine::Random& random) {
    constexpr float kTall = 1.35f;  // portrait screens: taller than wide
    const float rim = static_cast<float>(count) * kSpacingX;
    const float rx = rim / (2.0f * kPi * std::sqrt((1.0f + kTall * kTall) / 2.0f));
    const float phase = random.Range(0.0f, 1.0f);
    std::vector<glm::vec2> out;
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * (static_cast<float>(i) + phase) / static_cast<float>(count);
        out.push_back(glm::vec2(rx * std::cos(a), rx * kTall * std::sin(a)) +
                      Jitter(random, 0.08f));
    }
    return out;
}

std::vector<glm::vec2> Sockets(BoardShape shape, int count, int ropes, engine::Random& random) {
    switch (shape) {
        case BoardShape::Ring:
            return RingSockets(count, random);
        case BoardShape::Cross:
        case BoardShape::LetterL:
        case BoardShape::LetterT:
        case BoardShape::LetterU:
        case BoardShape::Band:
            if (shape == BoardShape::LetterU && count < kThickU)
                return LatticeSockets(ThinUCells(count), random);
            {
                std::vector<glm::vec2> cells;
                for (glm::ivec2 c : ShapeCells(shape, count)) cells.emplace_back(c);
                return LatticeSockets(cells, random);
            }
        case BoardShape::Hex:
            return GridSockets(count, count <= 9 ? 3 : 4, 1.55f, 1.3f, 0.39f, random);
        case BoardShape::Diamond:
            return DiamondSockets(count, random);
        case BoardShape::Bridge:
            return BridgeSockets(count, ropes, random);
        case BoardShape::Wide:
            return GridSockets(count, 5, 1.25f, 1.5f, 0.1f, random);
        case BoardShape::Tall:
            return GridSockets(count, 2, 1.6f, 1.25f, 0.3f, random);
        case BoardShape::Grid:
            break;
    }
    return GridSockets(count, count <= 10 ? 3 : 4, kSpacingX, kSpacingZ, 0.2f, random);
}

}  // namespace

std::vector<glm::vec2> BoardSockets(BoardShape shape, int count, int ropes,
                                    engine::Random& random) {
    return Sockets(shape, count, ropes, random);
}

CameraData StageCamera(const std::vector<glm::vec2>& sockets, glm::vec2& boardSize) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 s : sockets) {
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    const glm::vec2 half = glm::max(glm::abs(lo), glm::abs(hi)) + glm::vec2(1.1f);
    boardSize = half * 2.0f + glm::vec2(0.6f);
    // Straight down on a portrait screen: the board's depth runs up the screen.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    const float h = std::max(half.y / tanHalf, half.x / (tanHalf * aspect));
    CameraData cam;
    cam.position = glm::vec3(0.0f, std::ceil(h * 4.0f) / 4.0f + 1.0f, 0.0f);
    cam.rotation = glm::vec3(90.0f, 0.0f, 0.0f);
    cam.fieldOfView = 60.0f;
    return cam;
}

namespace {

bool AllTangled(const PuzzleBoard& board, const PuzzleState& state) {
    for (int i = 0; i < state.RopeCount(); ++i) {
        if (state.IsFree(board, i)) return false;
    }
    return true;
}

bool CrossingsLayered(const PuzzleBoard& board, const PuzzleState& state) {
    for (int i = 0; i < state.RopeCount(); ++i) {
        for (int k = i + 1; k < state.RopeCount(); ++k) {
            const auto& ri = state.Ropes()[static_cast<std::size_t>(i)];
            const auto& rk = state.Ropes()[static_cast<std::size_t>(k)];
            if (ri.layer == rk.layer && board.Crossing(ri, rk)) return false;
        }
    }
    return true;
}

// One scrambling move: a legal move among those that leave the most touching pairs.
bool ScrambleStep(const PuzzleBoard& board, PuzzleState& state, engine::Random& random) {
    std::vector<PuzzleMove> moves = state.LegalMoves(board);
    if (moves.empty()) return false;
    std::vector<std::pair<int, PuzzleMove>> scored;
    for (const PuzzleMove& mv : moves) {
        PuzzleState next = state;
        next.ApplyMove(mv);
        scored.emplace_back(
            static_cast<int>(next.TouchingPairs(board).size()) * 4 + random.Range(0, 6), mv);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    int pick = random.Range(0, std::min<int>(3, static_cast<int>(scored.size())));
    state.ApplyMove(scored[static_cast<std::size_t>(pick)].second);
    return true;
}

// A small change to a tangle: one end to another free socket within reach of the other end, or
// two ropes swap their places in the stack.
PuzzleState Mutate(const PuzzleBoard& board, const PuzzleState& state, engine::Random& random) {
    PuzzleState next = state;
    auto& ropes = next.MutableRopes();
    const int n = next.RopeCount();
    if (n >= 2 && random.Range(0, 4) == 0) {
        const int a = random.Range(0, n), b = random.Range(0, n);
        std::swap(ropes[static_cast<std::size_t>(a)].layer,
                  ropes[static_cast<std::size_t>(b)].layer);
        return next;
    }
    const int rope = random.Range(0, n), end = random.Range(0, 2);
    PuzzleRope& r = ropes[static_cast<std::size_t>(rope)];
    std::vector<int> targets;
    for (int t = 0; t < board.SocketCount(); ++t) {
        if (next.RopeAt(t) >= 0 || !board.InReach(t, r.ends[1 - end])) continue;
        const glm::vec2 span = board.Sockets()[static_cast<std::size_t>(t)] -
                               board.Sockets()[static_cast<std::size_t>(r.ends[1 - end])];
        if (glm::length(span) >= 1.0f) targets.push_back(t);
    }
    if (!targets.empty())
        r.ends[end] =
            targets[static_cast<std::size_t>(random.Range(0, static_cast<int>(targets.size())))];
    return next;
}

// Par of a tangle, or -1 when it is not a fair start or the search cannot prove its par.
int ProvenPar(const PuzzleBoard& board, const PuzzleState& state, const SolveOptions& options) {
    if (!AllTangled(board, state) || !CrossingsLayered(board, state)) return -1;
    SolveResult solved = Solve(board, state, options);
    if (!solved.solved || !solved.optimal) return -1;
    return static_cast<int>(solved.moves.size());
}

// The phases of making a stage, in the order GenerateStage runs them. Each draws from the
// stage's randomness in turn, so their order (and the order of draws inside each) is what makes
// a seed give the same stage from every build.

// Sockets enough for the recipe: two per rope and the free ones it asks for. A bridge board's
// first island holds the whole tangle, and the bridge and the far island need two sockets each:
// fewer sockets would leave ropes nowhere to start.
int SocketCountFor(const StageRecipe& recipe) {
    const int count = recipe.ropes * 2 + recipe.extraSockets;
    if (recipe.shape == BoardShape::Bridge) return std::max(count, BridgeIsland(recipe.ropes) + 4);
    return count;
}

// Phase 1, a solved board: ropes laid between random sockets within reach, none touching
// another. None when the board has no room for them all.
std::optional<std::vector<PuzzleRope>> LaySolvedRopes(const PuzzleBoard& board, int count,
                                                      engine::Random& random) {
    std::vector<PuzzleRope> ropes;
    std::vector<char> taken(static_cast<std::size_t>(board.SocketCount()), 0);
    const auto& sockets = board.Sockets();
    for (int tries = 0; tries < 2000 && static_cast<int>(ropes.size()) < count; ++tries) {
        const int a = random.Range(0, board.SocketCount());
        const int b = random.Range(0, board.SocketCount());
        if (a == b || taken[static_cast<std::size_t>(a)] || taken[static_cast<std::size_t>(b)])
            continue;
        if (!board.InReach(a, b)) continue;
        // A rope shorter than this lies too slack between its plugs to cross anything.
        if (glm::length(sockets[static_cast<std::size_t>(a)] -
                        sockets[static_cast<std::size_t>(b)]) < 1.2f)
            continue;
        PuzzleRope r;
        r.ends[0] = a;
        r.ends[1] = b;
        bool clear = true;
        for (const PuzzleRope& o : ropes) clear = clear && !board.Touching(r, o);
        if (!clear) continue;
        taken[static_cast<std::size_t>(a)] = taken[static_cast<std::size_t>(b)] = 1;
        ropes.push_back(r);
    }
    if (static_cast<int>(ropes.size()) < count) return std::nullopt;
    return ropes;
}

// Phase 2 on a bridge board: the tangle starts on the first island, ropes laid at random there
// and stacked in a random order. The solved board stays when no fair tangle turns up.
PuzzleState TangleOnIsland(const PuzzleBoard& board, int ropes, const PuzzleState& solved,
                           engine::Random& random) {
    const int island = std::min(BridgeIsland(ropes), board.SocketCount() - 4);
    for (int tries = 0; tries < 200; ++tries) {
        std::vector<int> free;
        for (int i = 0; i < island; ++i) free.push_back(i);
        std::vector<PuzzleRope> laid;
        for (int r = 0; r < ropes; ++r) {
            PuzzleRope rope;
            for (int e = 0; e < 2; ++e) {
                const int k = random.Range(0, static_cast<int>(free.size()));
                rope.ends[e] = free[static_cast<std::size_t>(k)];
                free.erase(free.begin() + k);
            }
            rope.layer = r;
            laid.push_back(rope);
        }
        for (int r = ropes - 1; r > 0; --r)
            std::swap(laid[static_cast<std::size_t>(r)].layer,
                      laid[static_cast<std::size_t>(random.Range(0, r + 1))].layer);
        bool fair = true;
        for (const PuzzleRope& r : laid) fair = fair && board.InReach(r.ends[0], r.ends[1]);
        PuzzleState candidate(laid);
        if (fair && AllTangled(board, candidate)) return candidate;
    }
    return solved;
}

// Phase 2 elsewhere: the solved board scrambled by legal moves of the puzzle.
PuzzleState Scramble(const PuzzleBoard& board, PuzzleState state, int moves,
                     engine::Random& random) {
    for (int m = 0; m < moves; ++m) {
        if (!ScrambleStep(board, state, random)) break;
    }
    return state;
}

// A tangle on its way to the recipe, with the par proven for it (-1 while it is not a fair
// start or no par is proven).
struct Climb {
    PuzzleState state;
    int par = -1;
    std::vector<float> lengths = {};  // ropes' own lengths, once placed (0: none)
};

// The par the recipe asks for: at least its least, and above its ropes when some rope must walk.
bool WantedPar(const StageRecipe& recipe, int par) {
    return par >= recipe.minPar && (!recipe.walks || par > recipe.ropes);
}

// Phase 3: change the tangle while the stage is easier than wanted. A change that keeps par or
// raises it (within the range) is kept, so the tangle climbs towards the target and wanders over
// plateaus of equal par on the way; on a plateau the denser tangle (more touching pairs) is
// kept, as dense tangles are where the long solutions are. A scramble that left some rope free,
// or a tangle the search cannot prove, starts at -1: any change that tangles more is kept until a
// fair start turns up.
void ClimbToPar(const PuzzleBoard& board, const StageRecipe& recipe, Climb& climb,
                engine::Random& random, const SolveOptions& options) {
    int touches = static_cast<int>(climb.state.TouchingPairs(board).size());
    for (int step = 0; step < recipe.climbSteps && !WantedPar(recipe, climb.par); ++step) {
        PuzzleState next = Mutate(board, climb.state, random);
        const int p = ProvenPar(board, next, options);
        if (p < climb.par || p > recipe.maxPar) continue;
        const int t = static_cast<int>(next.TouchingPairs(board).size());
        if (p == climb.par && t < touches) continue;
        climb = Climb{next, p};
        touches = t;
    }
}

// How far a tangle falls short of what the recipe asks beyond par (0: it keeps them all): the
// order of moves mattering, a detour forced by the reach, first moves to choose from.
int Shortfall(const PuzzleBoard& board, const StageRecipe& recipe, const PuzzleState& state,
              int par, const SolveOptions& options) {
    int missing = 0;
    if (recipe.orderMatters) {
        const int worst =
            MeasureStage(board, state, Solve(board, state, options), options).worstFirstMove;
        missing += std::max(0, 2 - worst) * 4;
    }
    if (recipe.detour) {
        const int free = ParWithoutReach(board, state, options);
        missing += free >= 0 && free < par ? 0 : 4;
    }
    if (recipe.minFirstMoves > 0) {
        PuzzleState start = state;
        start.CollectFree(board);
        const int first = static_cast<int>(start.LegalMoves(board).size());
        missing += std::max(0, recipe.minFirstMoves - first);
    }
    return missing;
}

bool AsksBeyondPar(const StageRecipe& recipe) {
    return recipe.orderMatters || recipe.detour || recipe.minFirstMoves > 0;
}

// Phase 4: climb on what the recipe asks beyond par, keeping par in the range: a change is kept
// when it falls no further short of those asks than the stage before it. False when the climb
// ends short.
bool ClimbToAsks(const PuzzleBoard& board, const StageRecipe& recipe, Climb& climb,
                 engine::Random& random, const SolveOptions& options) {
    if (!AsksBeyondPar(recipe)) return true;
    int missing = Shortfall(board, recipe, climb.state, climb.par, options);
    for (int step = 0; step < recipe.climbSteps && missing > 0; ++step) {
        PuzzleState next = Mutate(board, climb.state, random);
        const int p = ProvenPar(board, next, options);
        if (!WantedPar(recipe, p) || p > recipe.maxPar) continue;
        const int m = Shortfall(board, recipe, next, p, options);
        if (m > missing) continue;
        climb = Climb{next, p};
        missing = m;
    }
    return missing == 0;
}

// A mechanic may lengthen the solution by this many moves at most: more, and the stage's par
// leaves the range its recipe was climbed to.
constexpr int kMostAddedMoves = 2;

// Where a post may stand: half way between two sockets within reach of each other (where a rope
// lies once moved there), on the board and clear of every socket.
std::vector<glm::vec2> PostSpots(const PuzzleBoard& board, glm::vec2 boardSize) {
    std::vector<glm::vec2> out;
    const auto& sockets = board.Sockets();
    for (int a = 0; a < board.SocketCount(); ++a) {
        for (int b = a + 1; b < board.SocketCount(); ++b) {
            if (!board.InReach(a, b)) continue;
            const glm::vec2 spot =
                (sockets[static_cast<std::size_t>(a)] + sockets[static_cast<std::size_t>(b)]) *
                0.5f;
            bool clear = std::abs(spot.x) <= boardSize.x / 2 && std::abs(spot.y) <= boardSize.y / 2;
            // A little more than the checker's clearance: a post right at it reads as a socket's.
            for (glm::vec2 s : sockets)
                clear = clear && glm::length(spot - s) >= kPostSocketClearance + 0.1f;
            if (clear) out.push_back(spot);
        }
    }
    return out;
}

bool TouchesAPost(const PuzzleBoard& board, const PuzzleState& state) {
    for (const PuzzleRope& r : state.Ropes()) {
        if (board.TouchesPost(r)) return true;
    }
    return false;
}

// Phase 5a: a post stood where it lengthens the solution most, the first such spot on a tie; a
// post that lengthens nothing is kept only where a rope of the start lies on it, so that it is
// in the way. False when no spot keeps the stage solvable within the added moves.
bool StandPost(PuzzleBoard& board, glm::vec2 boardSize, Climb& climb, const SolveOptions& options) {
    int best = -1;
    std::optional<glm::vec2> bestSpot;
    for (glm::vec2 spot : PostSpots(board, boardSize)) {
        PuzzleBoard with = board;
        std::vector<glm::vec2> posts = board.Posts();
        posts.push_back(spot);
        with.SetPosts(posts);
        const int p = ProvenPar(with, climb.state, options);
        if (p < 0 || p > climb.par + kMostAddedMoves || p <= best) continue;
        if (p == climb.par && !TouchesAPost(with, climb.state)) continue;
        best = p;
        bestSpot = spot;
    }
    if (!bestSpot) return false;
    std::vector<glm::vec2> posts = board.Posts();
    posts.push_back(*bestSpot);
    board.SetPosts(posts);
    climb.par = best;
    return true;
}

// Phase 5b: a rope end pinned where the pin lengthens the solution most, the first such end on a
// tie. False when every pin leaves the stage unsolved or longer than the added moves allow.
bool PinEnd(const PuzzleBoard& board, Climb& climb, const SolveOptions& options) {
    int best = -1, bestRope = -1, bestEnd = -1;
    for (int r = 0; r < climb.state.RopeCount(); ++r) {
        if (climb.state.Ropes()[static_cast<std::size_t>(r)].pinned >= 0) continue;
        for (int e = 0; e < 2; ++e) {
            PuzzleState pinned = climb.state;
            pinned.MutableRopes()[static_cast<std::size_t>(r)].pinned = e;
            const int p = ProvenPar(board, pinned, options);
            if (p < 0 || p > climb.par + kMostAddedMoves || p <= best) continue;
            best = p;
            bestRope = r;
            bestEnd = e;
        }
    }
    if (bestRope < 0) return false;
    climb.state.MutableRopes()[static_cast<std::size_t>(bestRope)].pinned = bestEnd;
    climb.par = best;
    return true;
}

// The lengths a rope of its own length is tried with: short, reaching half a unit beyond where
// it starts (so that it reaches little further; a rope reaching barely past a socket's distance
// lies too near its tension limit for the real rope to agree with the rules there), and long
// (so that it reaches past the others), in tenths as the share codes keep them.
constexpr float kShortRopeSlack = 0.5f;
std::vector<float> LengthsToTry(const PuzzleBoard& board, const PuzzleRope& rope) {
    const float span = board.ReachDistance(rope.ends[0], rope.ends[1]);
    const float shortest = std::max(
        kShortestRope, std::ceil((span + kReachBelowLength + kShortRopeSlack) * 10.0f) / 10.0f);
    std::vector<float> out;
    if (shortest < 3.4f) out.push_back(shortest);
    out.push_back(4.8f);
    return out;
}

// Phase 5c: a rope given a length of its own where that lengthens the solution most, the first
// such rope and length on a tie. False when no rope keeps the stage solvable within the added
// moves, or none keeps par.
bool GiveLength(const PuzzleBoard& board, Climb& climb, const SolveOptions& options) {
    climb.lengths.resize(static_cast<std::size_t>(climb.state.RopeCount()), 0.0f);
    int best = -1, bestRope = -1;
    float bestLength = 0.0f;
    for (int r = 0; r < climb.state.RopeCount(); ++r) {
        if (climb.lengths[static_cast<std::size_t>(r)] > 0.0f) continue;
        for (float length : LengthsToTry(board, climb.state.Ropes()[static_cast<std::size_t>(r)])) {
            PuzzleState changed = climb.state;
            changed.MutableRopes()[static_cast<std::size_t>(r)].reach = length - kReachBelowLength;
            const int p = ProvenPar(board, changed, options);
            if (p < climb.par || p > climb.par + kMostAddedMoves || p <= best) continue;
            best = p;
            bestRope = r;
            bestLength = length;
        }
    }
    if (bestRope < 0) return false;
    climb.state.MutableRopes()[static_cast<std::size_t>(bestRope)].reach =
        bestLength - kReachBelowLength;
    climb.lengths[static_cast<std::size_t>(bestRope)] = bestLength;
    climb.par = best;
    return true;
}

// Phase 5: the mechanics the recipe asks for, posts first, then pins, then ropes' own lengths
// (each placed knowing where the ones before it are). False when one of them finds no place.
bool PlaceMechanics(const StageRecipe& recipe, StageData& stage, Climb& climb,
                    const SolveOptions& options) {
    if (recipe.posts == 0 && recipe.pins == 0 && recipe.lengths == 0) return true;
    PuzzleBoard board(stage.sockets);
    glm::vec2 boardSize(0.0f);
    StageCamera(stage.sockets, boardSize);
    for (int k = 0; k < recipe.posts; ++k) {
        if (!StandPost(board, boardSize, climb, options)) return false;
    }
    for (int k = 0; k < recipe.pins; ++k) {
        if (!PinEnd(board, climb, options)) return false;
    }
    for (int k = 0; k < recipe.lengths; ++k) {
        if (!GiveLength(board, climb, options)) return false;
    }
    stage.posts = board.Posts();
    return true;
}

// Phase 6: the tangle written as the stage's ropes, and the camera over its board.
void WriteRopes(const Climb& climb, StageData& stage) {
    const PuzzleState& state = climb.state;
    for (int i = 0; i < state.RopeCount(); ++i) {
        const PuzzleRope& p = state.Ropes()[static_cast<std::size_t>(i)];
        RopeData rope;
        rope.id = std::string("Rope") + (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        rope.ends[0] = p.ends[0];
        rope.ends[1] = p.ends[1];
        rope.layer = p.layer;
        rope.pinned = p.pinned;
        if (static_cast<std::size_t>(i) < climb.lengths.size())
            rope.length = climb.lengths[static_cast<std::size_t>(i)];
        stage.ropes.push_back(rope);
    }
    stage.camera = StageCamera(stage.sockets, stage.boardSize);
}

}  // namespace

const char* ShapeName(BoardShape shape) {
    switch (shape) {
        case BoardShape::Grid:
            return "grid";
        case BoardShape::Hex:
            return "hex";
        case BoardShape::Diamond:
            return "diamond";
        case BoardShape::Bridge:
            return "bridge";
        case BoardShape::Wide:
            return "wide";
        case BoardShape::Tall:
            return "tall";
        case BoardShape::Ring:
            return "ring";
        case BoardShape::Cross:
            return "cross";
        case BoardShape::LetterL:
            return "L";
        case BoardShape::LetterT:
            return "T";
        case BoardShape::LetterU:
            return "U";
        case BoardShape::Band:
            return "band";
    }
    return "grid";
}

StageRecipe MakeStageRecipe(int ropes, int minPar, int maxPar, int extraSockets, BoardShape shape,
                            bool orderMatters, int climbSteps) {
    StageRecipe r;
    r.ropes = ropes;
    r.minPar = minPar;
    r.maxPar = maxPar;
    r.extraSockets = extraSockets;
    r.scrambleMoves = ropes + 2;
    r.shape = shape;
    r.orderMatters = orderMatters;
    r.walks = minPar > ropes;
    r.climbSteps = climbSteps;
    return r;
}

std::optional<StageData> GenerateStage(const StageRecipe& recipe, glm::vec3 boardPosition,
                                       engine::Random& random, int* parOut) {
    const int socketCount = SocketCountFor(recipe);
    SolveOptions options;
    options.maxExpanded = 200000;
    // A climbing search does its work within an attempt; fresh boards are for the quick recipes.
    const int attempts = recipe.climbSteps > 0 ? 40 : 400;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        StageData stage;
        stage.boardPosition = boardPosition;
        stage.sockets = Sockets(recipe.shape, socketCount, recipe.ropes, random);
        const PuzzleBoard board(stage.sockets);
        const auto solved = LaySolvedRopes(board, recipe.ropes, random);
        if (!solved) continue;
        const PuzzleState start =
            recipe.shape == BoardShape::Bridge
                ? TangleOnIsland(board, recipe.ropes, PuzzleState(*solved), random)
                : Scramble(board, PuzzleState(*solved), recipe.scrambleMoves, random);
        Climb climb{start, ProvenPar(board, start, options)};
        ClimbToPar(board, recipe, climb, random, options);
        if (!WantedPar(recipe, climb.par) || climb.par > recipe.maxPar) continue;
        if (!ClimbToAsks(board, recipe, climb, random, options)) continue;
        if (!PlaceMechanics(recipe, stage, climb, options)) continue;
        WriteRopes(climb, stage);
        if (parOut) *parOut = climb.par;
        return stage;
    }
    return std::nullopt;
}

namespace {

// A figure fitted to the wall: every cable shorter than the reach (a stroke of 3.1 gives nodes at
// most 2.7 apart, as each is drawn back at least 0.2 from its stroke's end), within what the
// picture camera shows.
float FigureScale(const Figure& figure) {
    float longest = 0.0f, extentX = 0.0f, extentY = 0.0f;
    for (const Stroke& s : figure.strokes) {
        longest = std::max(longest, glm::length(s.to - s.from));
        extentX = std::max({extentX, std::abs(s.from.x), std::abs(s.to.x)});
        extentY = std::max({extentY, std::abs(s.from.y), std::abs(s.to.y)});
    }
    return std::min({1.5f, 3.1f / longest, 2.8f / extentX, 3.0f / extentY});
}

// A hanging cable sags in a U below this length (the rope's 3.6 at the hanging scale of 0.35), so
// a stroke is halved for one more cable only while both halves stay longer.
constexpr float kShortestSplitCable = 1.25f;

// The figure's strokes, the longest halved until there are `count` of them (as the Star's lines
// are drawn in halves): a bigger tangle draws the same figure with more cables. Fewer than
// `count` when the figure's lines are too short to carry that many taut cables.
std::vector<Stroke> StrokesFor(const Figure& figure, int count, float scale) {
    std::vector<Stroke> strokes = figure.strokes;
    while (static_cast<int>(strokes.size()) < count) {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < strokes.size(); ++i) {
            if (glm::length(strokes[i].to - strokes[i].from) >
                glm::length(strokes[longest].to - strokes[longest].from))
                longest = i;
        }
        const Stroke s = strokes[longest];
        if (glm::length(s.to - s.from) * scale < 2.0f * kShortestSplitCable) break;
        const glm::vec2 middle = (s.from + s.to) * 0.5f;
        strokes[longest] = {s.from, middle};
        strokes.insert(strokes.begin() + static_cast<std::ptrdiff_t>(longest) + 1, {middle, s.to});
    }
    return strokes;
}

// A stroke as the wall draws it: the figure's stroke and the scale its drawing is fitted at (a
// framed figure is drawn smaller than its frame).
struct WallStroke {
    Stroke stroke;
    float scale = 1.0f;
};

std::vector<WallStroke> AtScale(const std::vector<Stroke>& strokes, float scale) {
    std::vector<WallStroke> out;
    for (const Stroke& s : strokes) out.push_back({s, scale});
    return out;
}

// A frame drawn round a figure, for figures too small for the cables of a big tangle: its top
// and bottom each in `across` cables, its sides in `down`, clockwise from the top left corner.
// The rim lies where a figure's outermost nodes may stand, so the frame fills the wall.
constexpr float kFrameX = 2.8f;
constexpr float kFrameY = 3.0f;
std::vector<WallStroke> FrameStrokes(int across, int down) {
    const glm::vec2 corners[] = {
        {-kFrameX, kFrameY}, {kFrameX, kFrameY}, {kFrameX, -kFrameY}, {-kFrameX, -kFrameY}};
    std::vector<WallStroke> out;
    for (int side = 0; side < 4; ++side) {
        const glm::vec2 from = corners[side], to = corners[(side + 1) % 4];
        const int parts = side % 2 == 0 ? across : down;
        for (int k = 0; k < parts; ++k) {
            const float t0 = static_cast<float>(k) / static_cast<float>(parts);
            const float t1 = static_cast<float>(k + 1) / static_cast<float>(parts);
            out.push_back({{from + (to - from) * t0, from + (to - from) * t1}, 1.0f});
        }
    }
    return out;
}

// The figure inside a frame: fitted to the frame's inside with room for a node's disc and a gap
// between its nodes and the frame's.
float FramedScale(const Figure& figure) {
    constexpr float kInside = 0.7f;
    float longest = 0.0f, extentX = 0.0f, extentY = 0.0f;
    for (const Stroke& s : figure.strokes) {
        longest = std::max(longest, glm::length(s.to - s.from));
        extentX = std::max({extentX, std::abs(s.from.x), std::abs(s.to.x)});
        extentY = std::max({extentY, std::abs(s.from.y), std::abs(s.to.y)});
    }
    return std::min(
        {1.5f, 3.1f / longest, (kFrameX - kInside) / extentX, (kFrameY - kInside) / extentY});
}

// Strokes of a polyline meet at its corners, where the second node of one stroke and the first
// of the next would sit on top of each other: each node is drawn back along its stroke until it
// stands clear of every other node (or keeps only a short cable between its two). Two nodes a
// stroke, its first end first.
std::vector<glm::vec2> PlaceNodes(const std::vector<WallStroke>& lines) {
    const std::size_t n = lines.size();
    std::vector<float> inset(n * 2, 0.2f);
    auto nodeAt = [&](std::size_t k) {
        const Stroke& s = lines[k / 2].stroke;
        const float scale = lines[k / 2].scale;
        glm::vec2 a = s.from * scale, b = s.to * scale;
        glm::vec2 dir = glm::normalize(b - a);
        return k % 2 == 0 ? a + dir * inset[k] : b - dir * inset[k];
    };
    constexpr float kClear = 0.46f;  // centre to centre: discs of 0.35 with room between them
    for (int pass = 0; pass < 60; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < n * 2; ++i) {
            for (std::size_t k = i + 1; k < n * 2; ++k) {
                // Two nodes of one stroke only come nearer by drawing them back.
                if (i / 2 == k / 2 || glm::length(nodeAt(i) - nodeAt(k)) >= kClear) continue;
                for (std::size_t j : {i, k}) {
                    const Stroke& s = lines[j / 2].stroke;
                    const float room = glm::length(s.to - s.from) * lines[j / 2].scale * 0.4f;
                    if (inset[j] + 0.03f <= room) {
                        inset[j] += 0.03f;
                        moved = true;
                    }
                }
            }
        }
        if (!moved) break;
    }
    std::vector<glm::vec2> nodes;
    for (std::size_t k = 0; k < n * 2; ++k) nodes.push_back(nodeAt(k));
    return nodes;
}

// The wall and the camera every generated picture shares.
PictureData EmptyPicture() {
    PictureData pic;
    pic.wallPosition = glm::vec3(0.0f, 6.5f, 16.0f);
    pic.wallSize = glm::vec2(8.0f, 10.0f);
    pic.camera.position = glm::vec3(0.0f, 6.0f, 5.5f);
    pic.camera.rotation = glm::vec3(0.0f, 0.0f, 0.0f);
    pic.camera.fieldOfView = 60.0f;
    return pic;
}

// Lift the picture so that a cable hanging 2 units below its first end stays above ground.
constexpr float kPictureLift = 0.5f;

bool NodesStandApart(const std::vector<glm::vec2>& nodes) {
    PictureData pic = EmptyPicture();
    for (glm::vec2 p : nodes)
        pic.nodes1.push_back({RopeColors::Red, p + glm::vec2(0, kPictureLift)});
    return CrowdedNodes(pic).empty();
}

// How the figure is drawn with `count` cables: on its own, its longest strokes halved as needed;
// or, when its lines cannot carry that many taut cables with every node clear of the others,
// inside a frame of eight to twelve cables. The figure alone (with fewer cables than asked) when
// neither is possible.
std::vector<WallStroke> Drawing(const Figure& figure, int count) {
    const float scale = FigureScale(figure);
    std::vector<WallStroke> alone = AtScale(StrokesFor(figure, count, scale), scale);
    if (static_cast<int>(alone.size()) == count && NodesStandApart(PlaceNodes(alone))) return alone;
    static const std::pair<int, int> kFrames[] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
    const float framed = FramedScale(figure);
    for (auto [across, down] : kFrames) {
        std::vector<WallStroke> lines = FrameStrokes(across, down);
        const int inside = count - static_cast<int>(lines.size());
        if (inside < static_cast<int>(figure.strokes.size())) continue;
        const std::vector<WallStroke> drawn = AtScale(StrokesFor(figure, inside, framed), framed);
        if (static_cast<int>(drawn.size()) != inside) continue;
        lines.insert(lines.begin(), drawn.begin(), drawn.end());
        if (NodesStandApart(PlaceNodes(lines))) return lines;
    }
    return alone;
}

}  // namespace

int MostCables(const std::string& figureName) {
    for (const Figure& f : Figures()) {
        if (f.name == figureName)
            return static_cast<int>(StrokesFor(f, 1000, FigureScale(f)).size());
    }
    return 0;
}

bool DrawsWithCables(const std::string& figureName, int cables) {
    for (const Figure& f : Figures()) {
        if (f.name != figureName) continue;
        const std::vector<WallStroke> lines = Drawing(f, cables);
        return static_cast<int>(lines.size()) == cables && NodesStandApart(PlaceNodes(lines));
    }
    return false;
}

PictureData GeneratePicture(const std::string& figureName, int strokes, engine::Random& random) {
    PictureData pic = EmptyPicture();
    const Figure* figure = nullptr;
    for (const Figure& f : Figures()) {
        if (f.name == figureName) figure = &f;
    }
    if (!figure) {
        auto candidates = FiguresWithStrokes(strokes);
        if (!candidates.empty()) {
            figure = candidates[static_cast<std::size_t>(
                random.Range(0, static_cast<int>(candidates.size())))];
        }
    }
    if (!figure) return pic;
    pic.figure = figure->name;

    const std::vector<WallStroke> lines = Drawing(*figure, strokes);
    const std::vector<glm::vec2> nodes = PlaceNodes(lines);
    const std::size_t n = lines.size();
    // A collected cable hangs its second end 2 units below its first: a stroke starts at the
    // end whose hanging point keeps clear of every node, so that no hanging end covers one.
    auto hangRoom = [&](glm::vec2 first) {
        float room = 1e9f;
        for (glm::vec2 node : nodes)
            room = std::min(room, glm::length(node - (first - glm::vec2(0.0f, 2.0f))));
        return room;
    };
    std::vector<char> flipped(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        flipped[i] = hangRoom(nodes[i * 2 + 1]) > hangRoom(nodes[i * 2]) + 0.05f ? 1 : 0;
    const int firstPair = random.Range(0, 8);
    for (std::size_t i = 0; i < n; ++i) {
        const int pair = (firstPair + static_cast<int>(i)) % 8;
        const std::size_t first = i * 2 + flipped[i], second = i * 2 + 1 - flipped[i];
        NodeData n1{static_cast<RopeColors>(pair * 2), nodes[first]};
        // Some second ends carry the colour's other name: they accept the cable all the same.
        NodeData n2{static_cast<RopeColors>(pair * 2 + (random.Range(0, 3) == 0 ? 1 : 0)),
                    nodes[second]};
        n1.position.y += kPictureLift;
        n2.position.y += kPictureLift;
        pic.nodes1.push_back(n1);
        pic.nodes2.push_back(n2);
    }
    return pic;
}

engine::Result<LevelData> GenerateLevel(const LevelRecipe& recipe, std::uint64_t seed) {
    engine::Random random(seed);
    LevelData level;
    level.name = recipe.name;
    int strokes = 0;
    for (std::size_t i = 0; i < recipe.stages.size(); ++i) {
        // Each stage searches with randomness of its own, so that a hard stage can try fresh
        // boards without the stages before it having to change.
        std::optional<StageData> stage;
        for (std::uint64_t k = 0; k < 8 && !stage; ++k) {
            engine::Random stageRandom(seed * 1000003u + (i + 1) * 7919u + k * 104729u);
            stage = GenerateStage(recipe.stages[i],
                                  glm::vec3(kStageGap * static_cast<float>(i), 0, 0), stageRandom);
        }
        if (!stage) {
            return engine::Result<LevelData>::Fail(
                "no stage of " + std::to_string(recipe.stages[i].ropes) +
                " ropes with a par from " + std::to_string(recipe.stages[i].minPar) +
                " was found for seed " + std::to_string(seed));
        }
        // Rope ids run on across the stages: the player record tells every rope of a level apart.
        for (RopeData& rope : stage->ropes) {
            ++strokes;
            rope.id = std::string("Rope") + (strokes < 10 ? "0" : "") + std::to_string(strokes);
        }
        level.stages.push_back(*stage);
    }
    level.picture = GeneratePicture(recipe.figure, strokes, random);
    if (static_cast<int>(level.picture.nodes1.size()) != strokes) {
        return engine::Result<LevelData>::Fail(
            "no figure with " + std::to_string(strokes) + " strokes" +
            (recipe.figure.empty() ? "" : " named " + recipe.figure));
    }
    level.title = recipe.title.empty() ? level.picture.figure : recipe.title;
    // A palette per level: the sky turns from dusk to night along the campaign.
    const float hue = random.Range(0.0f, 1.0f);
    level.sky.top = glm::vec4(0.04f + 0.06f * hue, 0.06f, 0.14f + 0.08f * (1.0f - hue), 1.0f);
    level.sky.horizon = glm::vec4(0.20f + 0.15f * hue, 0.16f, 0.28f, 1.0f);
    // One draw a statement, in the shipped levels' order (see Jitter).
    const float lightYaw = random.Range(-40.0f, 40.0f);
    const float lightPitch = random.Range(40.0f, 60.0f);
    level.light.rotation = glm::vec3(lightPitch, lightYaw, 0.0f);
    return engine::Result<LevelData>::Ok(level);
}

std::vector<LevelRecipe> CampaignRecipes() {
    using B = BoardShape;
    // A stage: ropes, par from..to, free sockets, board, order matters, climb steps.
    auto st = [](int ropes, int minPar, int maxPar, int extra, B shape, bool order = false,
                 int climb = 1500) {
        return MakeStageRecipe(ropes, minPar, maxPar, extra, shape, order, climb);
    };
    // A stage with at least `n` first moves to choose from, so that the start wants thought.
    auto choice = [](StageRecipe r, int n) {
        r.minFirstMoves = n;
        return r;
    };
    struct Row {
        const char* figure;
        std::vector<StageRecipe> stages;
    };
    // The first seven are the small boards that teach the rules; from there every level brings
    // a board of another shape, and from the tenth on a first move that costs dearly.
    const std::vector<Row> rows = {
        {"Chevron", {st(2, 1, 1, 2, B::Grid)}},
        {"Tick", {st(2, 1, 1, 2, B::Hex)}},
        {"Triangle", {st(3, 2, 2, 2, B::Grid)}},
        {"Arrow", {st(3, 2, 3, 2, B::Wide)}},
        {"Lightning", {st(3, 3, 3, 1, B::Tall)}},
        {"Kite", {st(4, 3, 3, 2, B::Hex)}},
        {"House", {st(2, 1, 1, 2, B::Wide), st(3, 2, 3, 2, B::Grid)}},
        {"Flag", {st(4, 4, 4, 1, B::LetterL, true)}},
        {"Square", {st(4, 4, 4, 1, B::Cross, true)}},
        {"Mountains", {st(5, 5, 5, 1, B::LetterT, true)}},
        {"Fish", {st(3, 3, 3, 2, B::Band), st(3, 3, 3, 1, B::Tall, true)}},
        {"Bird", {st(4, 4, 4, 1, B::Band, true)}},
        {"Cup", {st(5, 5, 5, 1, B::Band, true)}},
        {"Boat", {st(3, 3, 3, 1, B::LetterL, true), st(4, 3, 4, 2, B::Ring)}},
        {"LetterM", {st(4, 5, 6, 1, B::Diamond, true)}},
        {"Heart",
         {st(2, 1, 1, 2, B::Hex), st(3, 3, 3, 1, B::LetterL, true), st(3, 3, 3, 1, B::Diamond)}},
        {"LetterE", {st(5, 5, 5, 1, B::Cross, true)}},
        {"Rocket", {st(4, 4, 4, 1, B::Tall, true), choice(st(4, 4, 6, 2, B::LetterT), 6)}},
        {"Envelope", {st(6, 6, 7, 1, B::Cross, true)}},
        {"Star", {st(3, 3, 3, 2, B::Band), st(3, 3, 3, 1, B::Tall, true), st(4, 3, 4, 2, B::Ring)}},
        {"Crown", {st(5, 5, 5, 1, B::LetterT, true), st(5, 5, 5, 1, B::Hex)}},
        {"Butterfly", {st(4, 6, 6, 1, B::Diamond, true), choice(st(4, 4, 6, 2, B::Cross), 6)}},
        {"Cat",
         {st(3, 3, 3, 1, B::Tall, true), st(3, 3, 3, 2, B::Hex),
          choice(st(4, 4, 6, 2, B::LetterL), 6)}},
        {"Cottage", {st(4, 6, 6, 1, B::Diamond, true), st(5, 6, 7, 7, B::Bridge)}},
        {"Umbrella", {st(5, 5, 5, 1, B::LetterU, true), st(5, 5, 5, 1, B::Cross, true)}},
        {"Turtle",
         {st(2, 1, 1, 2, B::Hex), st(4, 6, 7, 1, B::Diamond, true), st(4, 7, 7, 1, B::Diamond)}},
    };
    std::vector<LevelRecipe> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LevelRecipe r;
        char name[16];
        std::snprintf(name, sizeof name, "Level%03d", static_cast<int>(i));
        r.name = name;
        r.figure = rows[i].figure;
        r.stages = rows[i].stages;
        out.push_back(r);
    }
    return out;
}

}  // namespace Game::Level
