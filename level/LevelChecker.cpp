// Level rules, one small function each: the stage rules (kStageRules), the search that gives par,
// and the picture's rules (kPictureRules). Messages start with the file and the JSON pointer of
// the field at fault, as the loader's do, so a designer can go straight to the place.
#include "level/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ropes/RopeManager.h"

namespace Game::Level {
namespace {

using RopeSystem::Scripts::RopeColorConfig;

// Colours pair up as enum values 2n and 2n+1, so 4 and 5 are one pair and 6 starts the next.
// Inserting a single colour into the enum would shift every pair after it.
int PairOf(RopeSystem::Scripts::RopeColors c) {
    return static_cast<int>(c) / 2;
}

}  // namespace

// Gives one entry per first node: the index of its second node, or -1 when no free node of its
// colour pair is left. Nodes are served in file order and each second node is used once. First
// nodes of colours 4 and 4 against second nodes 5, 7 and 4 give 0 and 2.
std::vector<int> IntendedSecondNodes(const PictureData& picture) {
    std::vector<int> out;
    std::vector<char> used(picture.nodes2.size(), 0);
    for (const NodeData& n1 : picture.nodes1) {
        int found = -1;
        for (std::size_t k = 0; k < picture.nodes2.size(); ++k) {
            if (!used[k] && PairOf(picture.nodes2[k].color) == PairOf(n1.color)) {
                found = static_cast<int>(k);
                used[k] = 1;
                break;
            }
        }
        out.push_back(found);
    }
    return out;
}

// Returns pairs of indices into one joint list, the first nodes followed by the second nodes. With
// 3 first nodes, index 4 means entry 1 of `nodes2`. The smaller index comes first, and each pair
// appears once.
std::vector<std::pair<int, int>> CrowdedNodes(const PictureData& picture) {
    // The picture camera looks straight at the wall, so one scale from wall units to pixels
    // holds for every node. A node is a disc of 0.35 units; discs need a gap of a fifth of their
    // size to read as two nodes and to be told apart under a fingertip.
    constexpr float kDisc = 0.35f;
    constexpr float kGap = kDisc * 0.2f;
    std::vector<glm::vec3> nodes;
    for (const NodeData& n : picture.nodes1) nodes.push_back(picture.NodePosition(n));
    for (const NodeData& n : picture.nodes2) nodes.push_back(picture.NodePosition(n));
    // The lower limit keeps the division below finite and positive when the camera is level with
    // the wall or behind it.
    const float depth = std::max(0.1f, picture.wallPosition.z - picture.camera.position.z);
    // Half the screen's height in pixels is divided by half the height seen at the wall. At depth
    // 10 with a field of view of 60 degrees, half the view is 10 * tan(30°), about 5.77 units.
    const float pixelsPerUnit = static_cast<float>(kSmallestScreenHeight) * 0.5f /
                                (depth * std::tan(glm::radians(picture.camera.fieldOfView) * 0.5f));
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t k = i + 1; k < nodes.size(); ++k) {
            // Dropping z measures the distance across the wall only.
            const float apart = glm::length(glm::vec2(nodes[i] - nodes[k])) * pixelsPerUnit;
            // In wall units the limit is 0.35 + 0.07 = 0.42 between centres; nodes exactly that
            // far apart pass.
            if (apart < (kDisc + kGap) * pixelsPerUnit)
                out.emplace_back(static_cast<int>(i), static_cast<int>(k));
        }
    }
    return out;
}

namespace {

// Room between a resting handle (0.25 over the board) and the carrying height.
constexpr float kHandleClearance = 0.5f;

// Where a rule writes what it found: the file, the JSON pointer of the field, what was expected.
class Findings {
public:
    Findings(const std::string& file, std::vector<std::string>& problems)
        : file_(file), problems_(problems) {}
    void Add(const std::string& where, const std::string& expected) const {
        problems_.push_back(file_ + ": " + where + ": " + expected);
    }

private:
    const std::string& file_;
    std::vector<std::string>& problems_;
};

// What a stage rule sees: the stage as written and as the puzzle reads it.
struct StageView {
    const StageData& stage;
    const std::string at;  // "/stages/N"
    const PuzzleRules& rules;
    const PuzzleBoard& board;
    const PuzzleState& state;
};

std::string Figure(float value, const char* format = "%.2f") {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(value));
    return buf;
}

// The physics behind the puzzle: a carried handle is held at a fixed height above the world's
// origin, so a board at or above it would take the handle through its own surface.
void BoardBelowCarryHeight(const StageView& v, const Findings& f) {
    const float carry = RopeSystem::Scripts::RopeManager::_handleYPositionWhenSelected;
    if (v.stage.boardPosition.y > carry - kHandleClearance) {
        f.Add(v.at + "/board/position", "a board below the height handles are carried at (" +
                                            Figure(carry, "%.1f") + "), at most " +
                                            Figure(carry - kHandleClearance, "%.1f") + ", found " +
                                            Figure(v.stage.boardPosition.y));
    }
}

void BoardHasSize(const StageView& v, const Findings& f) {
    if (!(v.stage.boardSize.x > 0.0f && v.stage.boardSize.y > 0.0f))
        f.Add(v.at + "/board/size", "a board of positive size");
}

// A socket off the board has nothing under its rope's end.
void SocketsOnBoard(const StageView& v, const Findings& f) {
    for (std::size_t s = 0; s < v.stage.sockets.size(); ++s) {
        const glm::vec2 p = v.stage.sockets[s];
        if (std::abs(p.x) > v.stage.boardSize.x / 2 || std::abs(p.y) > v.stage.boardSize.y / 2) {
            f.Add(v.at + "/sockets/" + std::to_string(s),
                  "a socket on the board (within half its size of its centre)");
        }
    }
}

// Each post stands on the board and clear of every socket: a post under a plug would hold the
// plug up and catch every rope that ends there, whatever the move.
void PostsOnBoardClearOfSockets(const StageView& v, const Findings& f) {
    for (std::size_t p = 0; p < v.stage.posts.size(); ++p) {
        const glm::vec2 post = v.stage.posts[p];
        const std::string at = v.at + "/posts/" + std::to_string(p);
        if (std::abs(post.x) > v.stage.boardSize.x / 2 ||
            std::abs(post.y) > v.stage.boardSize.y / 2) {
            f.Add(at, "a post on the board (within half its size of its centre)");
        }
        for (std::size_t s = 0; s < v.stage.sockets.size(); ++s) {
            const float apart = glm::length(post - v.stage.sockets[s]);
            if (apart < kPostSocketClearance) {
                f.Add(at, "a post at least " + Figure(kPostSocketClearance, "%.1f") +
                              " from every socket (socket " + std::to_string(s) + " is " +
                              Figure(apart) + " away)");
                break;
            }
        }
    }
}

// A socket no handle can ever be carried to is a socket the player wonders about for nothing:
// each lies within the longest reach of the stage's ropes of another.
void SocketsWithinReach(const StageView& v, const Findings& f) {
    PuzzleRope longest;
    longest.reach = 0.0f;
    for (const PuzzleRope& r : v.state.Ropes())
        longest.reach = std::max(longest.reach, v.board.ReachOf(r));
    for (int s = 0; s < v.board.SocketCount(); ++s) {
        bool reachable = false;
        for (int o = 0; o < v.board.SocketCount() && !reachable; ++o)
            reachable = o != s && v.board.InReach(s, o, longest);
        if (!reachable) {
            f.Add(
                v.at + "/sockets/" + std::to_string(s),
                "a socket within reach (" + Figure(longest.reach, "%.1f") + ") of another socket");
        }
    }
}

// Each rope's own reach: a rope of its own length reaches that length less 0.6.
void RopeEndsWithinReach(const StageView& v, const Findings& f) {
    for (std::size_t ri = 0; ri < v.stage.ropes.size(); ++ri) {
        const RopeData& r = v.stage.ropes[ri];
        if (!v.board.InReach(r.ends[0], r.ends[1], v.state.Ropes()[ri])) {
            f.Add(v.at + "/ropes/" + std::to_string(ri) + "/ends",
                  "start sockets within reach of each other, found " +
                      Figure(v.board.ReachDistance(r.ends[0], r.ends[1])));
        }
    }
}

void RopesTear(const StageView& v, const Findings& f) {
    for (std::size_t ri = 0; ri < v.stage.ropes.size(); ++ri) {
        if (!v.stage.ropes[ri].settings.tearing) {
            f.Add(v.at + "/ropes/" + std::to_string(ri) + "/settings/tearing",
                  "true: without the tension check a puzzle rope never lets a handle move");
        }
    }
}

void RopesAtLeastReachLong(const StageView& v, const Findings& f) {
    for (std::size_t ri = 0; ri < v.stage.ropes.size(); ++ri) {
        // (A rope of its own length reaches less than it is long by construction.)
        const RopeData& r = v.stage.ropes[ri];
        if (r.length <= 0.0f && r.settings.length < v.rules.reach) {
            f.Add(v.at + "/ropes/" + std::to_string(ri) + "/settings/length",
                  "a length of at least the reach, " + Figure(v.rules.reach, "%.1f"));
        }
    }
}

void EveryRopeTangledAtStart(const StageView& v, const Findings& f) {
    for (int ri = 0; ri < v.state.RopeCount(); ++ri) {
        if (v.state.IsFree(v.board, ri)) {
            f.Add(v.at + "/ropes/" + std::to_string(ri),
                  "a rope that touches another at the start (this one would be collected "
                  "without a move)");
        }
    }
}

// Where two ropes cross, one must lie on top: a shared layer leaves it to the physics.
void CrossingRopesOnOtherLayers(const StageView& v, const Findings& f) {
    const auto& ropes = v.state.Ropes();
    for (std::size_t ri = 0; ri < v.stage.ropes.size(); ++ri) {
        for (std::size_t k = ri + 1; k < v.stage.ropes.size(); ++k) {
            if (v.stage.ropes[k].layer == v.stage.ropes[ri].layer &&
                v.board.Crossing(ropes[ri], ropes[k])) {
                f.Add(v.at + "/ropes/" + std::to_string(ri) + "/layer",
                      "a layer different from that of rope " + std::to_string(k) +
                          ", which it crosses");
            }
        }
    }
}

using StageRule = void (*)(const StageView&, const Findings&);
constexpr StageRule kStageRules[] = {
    BoardBelowCarryHeight,
    BoardHasSize,
    SocketsOnBoard,
    SocketsWithinReach,
    RopeEndsWithinReach,
    RopesTear,
    RopesAtLeastReachLong,
    EveryRopeTangledAtStart,
    CrossingRopesOnOtherLayers,
    PostsOnBoardClearOfSockets,
};

// The search's solution, whose length is par; the difficulty and the greedy verdict read it.
void SolveStage(const StageView& v, const CheckOptions& options, StageReport& sr,
                const Findings& f) {
    SolveResult solved = Solve(v.board, v.state, options.solve);
    sr.solved = solved.solved;
    sr.optimal = solved.optimal;
    sr.par = static_cast<int>(solved.moves.size());
    sr.solution = solved.moves;
    if (options.measureDifficulty)
        sr.difficulty = MeasureStage(v.board, v.state, solved, options.solve);
    sr.greedy = PlayGreedy(v.board, v.state, solved.solved ? sr.par : 0);
    if (!solved.solved) f.Add(v.at, "a stage that can be solved (the search found no solution)");
}

StageReport CheckStage(const StageData& stage, std::size_t index, const CheckOptions& options,
                       const Findings& f) {
    const PuzzleRules rules;
    const PuzzleBoard board = PuzzleBoard::FromStage(stage, rules);
    const PuzzleState state = PuzzleState::FromStage(stage);
    const StageView view{stage, "/stages/" + std::to_string(index), rules, board, state};
    for (StageRule rule : kStageRules) rule(view, f);
    StageReport sr;
    sr.ropes = static_cast<int>(stage.ropes.size());
    sr.sockets = static_cast<int>(stage.sockets.size());
    sr.freeSockets = std::max(0, sr.sockets - 2 * sr.ropes);
    SolveStage(view, options, sr, f);
    return sr;
}

// The rules of the picture: one first-end node per rope of the level, each with a second-end node
// of its colour that its cable can reach, every node on the wall and apart from the others.
void NodePerRope(const LevelData& level, const Findings& f) {
    const PictureData& pic = level.picture;
    const int ropes = level.RopeCount();
    if (static_cast<int>(pic.nodes1.size()) < ropes) {
        f.Add("/picture/nodes1", "at least " + std::to_string(ropes) +
                                     " nodes (one per rope), found " +
                                     std::to_string(pic.nodes1.size()));
    }
}

void CablesReachTheirNodes(const LevelData& level, const Findings& f) {
    const PictureData& pic = level.picture;
    const float reach = PuzzleRules{}.reach;
    const std::vector<int> second = IntendedSecondNodes(pic);
    const int ropes = std::min(level.RopeCount(), static_cast<int>(pic.nodes1.size()));
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(0, ropes)); ++i) {
        const std::string at = "/picture/nodes1/" + std::to_string(i);
        if (second[i] < 0) {
            f.Add(at, "a free node of colour " +
                          std::string(RopeColorConfig::NameOf(pic.nodes1[i].color)) +
                          " in nodes2 for its cable");
            continue;
        }
        const float span = glm::length(pic.nodes1[i].position -
                                       pic.nodes2[static_cast<std::size_t>(second[i])].position);
        if (span >= reach) {
            f.Add(at, "a second-end node within " + Figure(reach, "%.1f") + " of it, found " +
                          Figure(span));
        }
    }
}

void NodesOnWall(const LevelData& level, const Findings& f) {
    const PictureData& pic = level.picture;
    auto inside = [&](const NodeData& n) {
        return std::abs(n.position.x) <= pic.wallSize.x / 2 &&
               std::abs(n.position.y) <= pic.wallSize.y / 2;
    };
    for (std::size_t i = 0; i < pic.nodes1.size(); ++i) {
        if (!inside(pic.nodes1[i]))
            f.Add("/picture/nodes1/" + std::to_string(i) + "/at", "a point on the wall");
    }
    for (std::size_t i = 0; i < pic.nodes2.size(); ++i) {
        if (!inside(pic.nodes2[i]))
            f.Add("/picture/nodes2/" + std::to_string(i) + "/at", "a point on the wall");
    }
}

void NodesApart(const LevelData& level, const Findings& f) {
    const std::size_t firstCount = level.picture.nodes1.size();
    auto nodeName = [&](int i) {
        return static_cast<std::size_t>(i) < firstCount
                   ? "nodes1/" + std::to_string(i)
                   : "nodes2/" + std::to_string(static_cast<std::size_t>(i) - firstCount);
    };
    for (auto [a, b] : CrowdedNodes(level.picture)) {
        f.Add("/picture/" + nodeName(b) + "/at",
              "a node apart from " + nodeName(a) + " on a " + std::to_string(kSmallestScreenWidth) +
                  "x" + std::to_string(kSmallestScreenHeight) + " screen (their discs overlap)");
    }
}

using LevelRule = void (*)(const LevelData&, const Findings&);
constexpr LevelRule kPictureRules[] = {NodePerRope, CablesReachTheirNodes, NodesOnWall, NodesApart};

}  // namespace

LevelReport CheckLevel(const LevelData& level, const std::string& expectedName,
                       const CheckOptions& options) {
    LevelReport report;
    report.name = level.name;
    const Findings f(level.file, report.problems);
    if (!expectedName.empty() && level.name != expectedName) {
        f.Add("/name", "expected \"" + expectedName +
                           "\" (the identifier the file is loaded as), found \"" + level.name +
                           "\"");
    }
    for (std::size_t si = 0; si < level.stages.size(); ++si)
        report.stages.push_back(CheckStage(level.stages[si], si, options, f));
    for (LevelRule rule : kPictureRules) rule(level, f);
    return report;
}

}  // namespace Game::Level
